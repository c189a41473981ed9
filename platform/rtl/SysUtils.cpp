#include "platform/rtl/SysUtils.hpp"

AnsiString Trim(const AnsiString &s) {
    const std::string_view b = s.Bytes();
    std::size_t first = 0;
    std::size_t last = b.size();
    while (first < last && static_cast<unsigned char>(b[first]) <= 0x20) ++first;
    while (last > first && static_cast<unsigned char>(b[last - 1]) <= 0x20) --last;
    return AnsiString::FromBytes(std::string_view(b).substr(first, last - first));
}

bool SameIdentifier(const AnsiString &a, const AnsiString &b) {
    const std::string_view x = a.Bytes();
    const std::string_view y = b.Bytes();
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i) {
        char p = x[i] >= 'A' && x[i] <= 'Z' ? static_cast<char>(x[i] - 'A' + 'a') : x[i];
        char q = y[i] >= 'A' && y[i] <= 'Z' ? static_cast<char>(y[i] - 'A' + 'a') : y[i];
        if (p != q) return false;
    }
    return true;
}
