#include "platform/rtl/System.hpp"

#include "platform/rtl/HostServices.hpp"

bool IsCp932LeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::size_t Cp932CharLength(std::string_view bytes, std::size_t i) {
    if (!IsCp932LeadByte(static_cast<unsigned char>(bytes[i])) || i + 1 >= bytes.size()) return 1;
    return bytes[i + 1] == '\r' || bytes[i + 1] == '\n' ? 1 : 2;
}

AnsiString::AnsiString(const char8_t *utf8)
    : bytes_(utf8 ? FromUtf8(reinterpret_cast<const char *>(utf8)).bytes_ : std::string()) {}

AnsiString AnsiString::FromBytes(std::string_view bytes) {
    AnsiString s;
    s.bytes_.assign(bytes.data(), bytes.size());
    return s;
}

AnsiString AnsiString::FromUtf8(std::string_view utf8) {
    bool ascii = true;
    for (unsigned char c : utf8) ascii = ascii && c < 0x80;
    if (ascii) return FromBytes(utf8);
    return FromBytes(HostServices::Utf8ToCp932(utf8));
}

AnsiString AnsiString::StringOfChar(char c, int count) {
    AnsiString s;
    if (count > 0) s.bytes_.assign(static_cast<std::size_t>(count), c);
    return s;
}

std::string AnsiString::ToUtf8() const {
    bool ascii = true;
    for (unsigned char c : bytes_) ascii = ascii && c < 0x80;
    if (ascii) return bytes_;
    return HostServices::Cp932ToUtf8(bytes_);
}

char AnsiString::operator[](int pos) const {
    if (pos < 1 || pos > Length()) throw ERangeError("Range check error");
    return bytes_[static_cast<std::size_t>(pos - 1)];
}

AnsiString AnsiString::SubString(int pos, int count) const {
    if (pos < 1) {
        count += pos - 1;
        pos = 1;
    }
    if (count <= 0 || pos > Length()) return AnsiString();
    return FromBytes(std::string_view(bytes_).substr(static_cast<std::size_t>(pos - 1),
                                                     static_cast<std::size_t>(count)));
}

int AnsiString::Pos(const AnsiString &sub) const {
    if (sub.IsEmpty()) return 0;
    std::size_t at = bytes_.find(sub.bytes_);
    return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

bool AnsiString::IsLeadByte(int pos) const {
    // Walk from the start: a trail byte can look like a lead byte.
    if (pos < 1) return false;
    for (std::size_t i = 0; i < bytes_.size();) {
        std::size_t n = Cp932CharLength(bytes_, i);
        if (i + 1 == static_cast<std::size_t>(pos)) return n == 2;
        i += n;
        if (i + 1 > static_cast<std::size_t>(pos)) return false;
    }
    return false;
}

AnsiString Format(const AnsiString &format, std::initializer_list<AnsiString> args) {
    std::string out;
    auto next = args.begin();
    const std::string &f = format.Bytes();
    for (std::size_t i = 0; i < f.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(f[i]);
        if (Cp932CharLength(f, i) == 2) {
            out += f[i];
            out += f[++i];
        } else if (c == '%' && i + 1 < f.size() && f[i + 1] == 's') {
            if (next != args.end()) out += (next++)->Bytes();
            ++i;
        } else if (c == '%' && i + 1 < f.size() && f[i + 1] == '%') {
            out += '%';
            ++i;
        } else {
            out += f[i];
        }
    }
    return AnsiString::FromBytes(out);
}
