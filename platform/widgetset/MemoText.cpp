// The memo's character positions, alike for every widget set (MemoText.hpp).
#include "platform/widgetset/MemoText.hpp"

#include "platform/rtl/System.hpp"

namespace MemoText {

std::size_t CharLength(std::string_view bytes, std::size_t i, LineEnds ends) {
    if (ends == LineEnds::Joined && bytes[i] == '\r') {
        return i + 1 < bytes.size() && bytes[i + 1] == '\n' ? 2 : 1;
    }
    return Cp932CharLength(bytes, i);
}

std::size_t CharCount(std::string_view bytes, LineEnds ends) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < bytes.size(); ++chars) i += CharLength(bytes, i, ends);
    return chars;
}

std::size_t CharPosition(std::string_view bytes, long long bytePos, LineEnds ends) {
    std::size_t chars = 0;
    for (std::size_t i = 0; i < bytes.size(); ++chars) {
        std::size_t n = CharLength(bytes, i, ends);
        if (bytePos < static_cast<long long>(i + n)) break;
        i += n;
    }
    return chars;
}

bool EndsWithLoneLeadByte(std::string_view bytes) {
    // A line end is never the second byte of a character: the walk may start after the
    // last one, where both ways of counting line ends agree.
    std::size_t i = bytes.find_last_of("\r\n");
    i = i == std::string_view::npos ? 0 : i + 1;
    std::size_t last = i;
    while (i < bytes.size()) {
        last = i;
        i += CharLength(bytes, i, LineEnds::AsBytes);
    }
    return i - last == 1 && IsCp932LeadByte(static_cast<unsigned char>(bytes[last]));
}

}  // namespace MemoText
