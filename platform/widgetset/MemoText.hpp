// Where the characters of a memo's code page 932 text begin, as a toolkit's edit control
// counts them, for the widget sets' memo peers: a byte position of the components becomes
// a character position of the control. Each peer says how its control counts a line end.
#pragma once

#include <cstddef>
#include <string_view>

namespace MemoText {

// How a control counts a line end.
enum class LineEnds {
    Joined,   // CR LF, a lone CR and a lone LF are one character each (Qt's "\n")
    AsBytes,  // CR and LF are one character each, as in the bytes (an edit control)
};

// The length in bytes of the character that begins at `i`: CR LF where `ends` joins it,
// else the code page's own (Cp932CharLength: a lead byte never pairs with CR or LF).
std::size_t CharLength(std::string_view bytes, std::size_t i, LineEnds ends);

// The number of characters in `bytes`.
std::size_t CharCount(std::string_view bytes, LineEnds ends);

// The character position of the byte position `bytePos` (0 before the first byte). A
// position inside a character (or a joined CR LF) goes back to its start; positions past
// the end stand for the end, those before the start for the start.
std::size_t CharPosition(std::string_view bytes, long long bytePos, LineEnds ends);

// True when `bytes` ends with a lead byte alone, which a byte appended would complete.
bool EndsWithLoneLeadByte(std::string_view bytes);

// Calls `each` with each character's bytes in turn.
template <class Each>
void ForEachChar(std::string_view bytes, LineEnds ends, Each each) {
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = CharLength(bytes, i, ends);
        each(bytes.substr(i, n));
        i += n;
    }
}

}  // namespace MemoText
