// What the hosts' services share (HostServices.hpp): the rules both hosts' conversions
// follow for a character that has no place in code page 932.
#include "platform/rtl/HostServices.hpp"

#include <algorithm>

namespace HostServices {

std::size_t Utf8SequenceLength(unsigned char b) {
    if (b >= 0xF0 && b <= 0xF4) return 4;
    if (b >= 0xE0) return b <= 0xEF ? 3 : 1;
    if (b >= 0xC2 && b <= 0xDF) return 2;
    return 1;
}

std::string Utf8ToCp932ByCharacter(
    std::string_view utf8,
    const std::function<std::optional<std::string>(std::string_view one)> &convert) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size();) {
        std::size_t n =
            std::min(Utf8SequenceLength(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        out += convert(utf8.substr(i, n)).value_or("?");
        i += n;
    }
    return out;
}

}  // namespace HostServices
