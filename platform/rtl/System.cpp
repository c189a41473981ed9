#include "platform/rtl/System.hpp"

#include <algorithm>
#include <cstring>

#include "platform/rtl/HostServices.hpp"

bool IsCp932LeadByte(unsigned char b) {
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

std::size_t Cp932CharLength(std::string_view bytes, std::size_t i) {
    if (!IsCp932LeadByte(static_cast<unsigned char>(bytes[i])) || i + 1 >= bytes.size()) return 1;
    return bytes[i + 1] == '\r' || bytes[i + 1] == '\n' ? 1 : 2;
}

AnsiString::AnsiString(const char8_t *utf8) : AnsiString() {
    if (utf8) *this = FromUtf8(reinterpret_cast<const char *>(utf8));
}

void AnsiString::Assign(std::string_view bytes) {
    const std::size_t n = bytes.size();
    if (OnHeap()) {
        // A block keeps serving a shorter text, as the memo's text cleared and filled
        // again at each comparison.
        char *block = HeapBytes();
        if (HeapCapacity() >= n) {
            if (n > 0) std::memmove(block, bytes.data(), n);
            block[n] = '\0';
            SetHeap(block, n, HeapCapacity());
            return;
        }
    } else if (n <= Room) {
        if (n > 0) std::memmove(raw_, bytes.data(), n);
        SetLocalSize(n);
        return;
    }
    // The bytes may lie in this text's block: it goes only once they are copied.
    char *block = new char[n + 1];
    std::memcpy(block, bytes.data(), n);
    block[n] = '\0';
    Release();
    SetHeap(block, n, n);
}

void AnsiString::Append(std::string_view bytes) {
    if (bytes.empty()) return;
    // The bytes may be this text's own: they lie before where they go, and a new block
    // is filled before the old one goes.
    const std::size_t size = Size();
    const std::size_t n = size + bytes.size();
    if (OnHeap() && HeapCapacity() >= n) {
        char *block = HeapBytes();
        std::memcpy(block + size, bytes.data(), bytes.size());
        block[n] = '\0';
        SetHeap(block, n, HeapCapacity());
    } else if (!OnHeap() && n <= Room) {
        std::memcpy(raw_ + size, bytes.data(), bytes.size());
        SetLocalSize(n);
    } else {
        // Twice the room at least, so that a text grown a line at a time (the memo's) is
        // copied a few times only.
        const std::size_t capacity = std::max(n, 2 * (OnHeap() ? HeapCapacity() : Room));
        char *block = new char[capacity + 1];
        std::memcpy(block, c_str(), size);
        std::memcpy(block + size, bytes.data(), bytes.size());
        block[n] = '\0';
        Release();
        SetHeap(block, n, capacity);
    }
}

AnsiString AnsiString::FromBytes(std::string_view bytes) {
    AnsiString s;
    s.Assign(bytes);
    return s;
}

AnsiString AnsiString::FromUtf8(std::string_view utf8) {
    bool ascii = true;
    for (unsigned char c : utf8) ascii = ascii && c < 0x80;
    if (ascii) return FromBytes(utf8);
    return FromBytes(HostServices::Utf8ToCp932(utf8));
}

AnsiString AnsiString::StringOfChar(char c, int count) {
    if (count <= 0) return AnsiString();
    return FromBytes(std::string(static_cast<std::size_t>(count), c));
}

std::string AnsiString::ToUtf8() const {
    bool ascii = true;
    for (unsigned char c : Bytes()) ascii = ascii && c < 0x80;
    if (ascii) return std::string(Bytes());
    return HostServices::Cp932ToUtf8(Bytes());
}

char AnsiString::operator[](int pos) const {
    if (pos < 1 || pos > Length()) throw ERangeError("Range check error");
    return c_str()[static_cast<std::size_t>(pos - 1)];
}

AnsiString AnsiString::SubString(int pos, int count) const {
    if (pos < 1) {
        count += pos - 1;
        pos = 1;
    }
    if (count <= 0 || pos > Length()) return AnsiString();
    return FromBytes(
        Bytes().substr(static_cast<std::size_t>(pos - 1), static_cast<std::size_t>(count)));
}

int AnsiString::Pos(const AnsiString &sub) const {
    if (sub.IsEmpty()) return 0;
    std::size_t at = Bytes().find(sub.Bytes());
    return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

bool AnsiString::IsLeadByte(int pos) const {
    // Walk from the start: a trail byte can look like a lead byte.
    if (pos < 1) return false;
    const std::string_view bytes = Bytes();
    for (std::size_t i = 0; i < bytes.size();) {
        std::size_t n = Cp932CharLength(bytes, i);
        if (i + 1 == static_cast<std::size_t>(pos)) return n == 2;
        i += n;
        if (i + 1 > static_cast<std::size_t>(pos)) return false;
    }
    return false;
}

AnsiString Format(const AnsiString &format, std::initializer_list<AnsiString> args) {
    std::string out;
    auto next = args.begin();
    const std::string_view f = format.Bytes();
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
