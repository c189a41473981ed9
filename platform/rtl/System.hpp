// The platform's basic types: the byte string of the Windows ANSI code page (932),
// the date-time value, dynamic arrays, properties and the exception class.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// A byte string in code page 932 (Shift_JIS). Lengths and positions count bytes,
// positions start at 1, equality is byte for byte and order that of unsigned bytes.
// A NUL byte may be part of a text; c_str() ends each text with one.
//
// A plain `const char*` holds code page bytes already; a `u8"..."` literal is UTF-8
// text and is converted to code page 932 (a character the code page lacks becomes "?").
//
// A text of up to Room bytes is held inside the object, a longer one in a block of its
// own: a snapshot holds two texts an entry, a stamp and a name with its folder, and at a
// million entries a block for each would cost more than the rest of the read. As a
// std::string's, the block serves the shorter texts assigned to the object later.
class AnsiString {
public:
    // The bytes held inside the object (40 bytes in all, on 32 and 64 bits): a stamp (up
    // to 19 bytes) fits, and so does a name with its folder ("C:\\Windows\\System\\" and
    // an 8.3 name, 30 bytes; a folder's, "<Dir>" after it, 35).
    static constexpr std::size_t Room = 39;

    AnsiString() noexcept { SetLocalSize(0); }
    AnsiString(const char *bytes) : AnsiString() { Assign(bytes ? bytes : ""); }
    AnsiString(const char8_t *utf8);
    AnsiString(char c) : AnsiString() { Assign(std::string_view(&c, 1)); }
    AnsiString(const AnsiString &other) : AnsiString() { Assign(other.Bytes()); }
    AnsiString(AnsiString &&other) noexcept {
        std::memcpy(raw_, other.raw_, sizeof raw_);
        other.SetLocalSize(0);
    }
    AnsiString &operator=(const AnsiString &other) {
        if (this != &other) Assign(other.Bytes());
        return *this;
    }
    AnsiString &operator=(AnsiString &&other) noexcept {
        if (this != &other) {
            Release();
            std::memcpy(raw_, other.raw_, sizeof raw_);
            other.SetLocalSize(0);
        }
        return *this;
    }
    ~AnsiString() { Release(); }

    static AnsiString FromBytes(std::string_view bytes);
    // UTF-8 text (as bytes) converted to code page 932.
    static AnsiString FromUtf8(std::string_view utf8);
    static AnsiString StringOfChar(char c, int count);

    // The text converted to UTF-8; a byte sequence that is no code page 932 character
    // becomes "?".
    std::string ToUtf8() const;

    std::string_view Bytes() const noexcept {
        return OnHeap() ? std::string_view(HeapBytes(), HeapSize())
                        : std::string_view(raw_, Room - Tag());
    }
    const char *c_str() const noexcept { return OnHeap() ? HeapBytes() : raw_; }
    int Length() const { return static_cast<int>(Size()); }
    bool IsEmpty() const { return Size() == 0; }

    // Byte at position `pos`, counted from 1.
    char operator[](int pos) const;
    // `count` bytes from position `pos` (from 1); what lies past the end is left out,
    // and a start past the end gives the empty text.
    AnsiString SubString(int pos, int count) const;
    // Position (from 1) of the first occurrence of `sub`, or 0.
    int Pos(const AnsiString &sub) const;
    // True when the byte at `pos` (from 1) is the first byte of a double-byte character
    // (Cp932CharLength 2).
    bool IsLeadByte(int pos) const;

    AnsiString &operator+=(const AnsiString &other) {
        Append(other.Bytes());
        return *this;
    }
    friend AnsiString operator+(AnsiString a, const AnsiString &b) { return a += b; }
    friend bool operator==(const AnsiString &a, const AnsiString &b) {
        // Two texts held inside are of one length exactly when their last bytes agree.
        const unsigned char tag = a.Tag();
        if (tag == HeapTag || b.Tag() == HeapTag) return a.Bytes() == b.Bytes();
        return tag == b.Tag() && std::memcmp(a.raw_, b.raw_, Room - tag) == 0;
    }
    friend bool operator!=(const AnsiString &a, const AnsiString &b) { return !(a == b); }
    friend bool operator<(const AnsiString &a, const AnsiString &b) {
        return a.Bytes() < b.Bytes();
    }

private:
    // The last byte tells where the bytes are: Room less the length for a text held
    // inside (0 for a full one, then also its closing NUL), HeapTag for one in a block.
    // The object then holds the block's address, the length and the room of the block
    // (bytes before its NUL), in that order. A text goes into a block when it grows
    // longer than Room, and keeps the block for any shorter text assigned to it later.
    static constexpr unsigned char HeapTag = 0xFF;
    static_assert(Room < HeapTag && 3 * sizeof(void *) <= Room);

    unsigned char Tag() const noexcept { return static_cast<unsigned char>(raw_[Room]); }
    bool OnHeap() const noexcept { return Tag() == HeapTag; }
    std::size_t Size() const noexcept { return OnHeap() ? HeapSize() : Room - Tag(); }
    char *HeapBytes() const noexcept {
        char *bytes;
        std::memcpy(&bytes, raw_, sizeof bytes);
        return bytes;
    }
    std::size_t HeapSize() const noexcept { return HeapField(1); }
    std::size_t HeapCapacity() const noexcept { return HeapField(2); }
    std::size_t HeapField(std::size_t k) const noexcept {
        std::size_t value;
        std::memcpy(&value, raw_ + k * sizeof(char *), sizeof value);
        return value;
    }
    void SetHeap(char *bytes, std::size_t size, std::size_t capacity) noexcept {
        std::memcpy(raw_, &bytes, sizeof bytes);
        std::memcpy(raw_ + sizeof(char *), &size, sizeof size);
        std::memcpy(raw_ + 2 * sizeof(char *), &capacity, sizeof capacity);
        raw_[Room] = static_cast<char>(HeapTag);
    }
    // A text held inside, `size` (at most Room) bytes long.
    void SetLocalSize(std::size_t size) noexcept {
        raw_[Room] = static_cast<char>(Room - size);
        raw_[size] = '\0';
    }
    // `bytes` may lie inside this text.
    void Assign(std::string_view bytes);
    void Append(std::string_view bytes);
    void Release() noexcept {
        if (OnHeap()) delete[] HeapBytes();
    }

    alignas(char *) char raw_[Room + 1];
};
static_assert(sizeof(AnsiString) == AnsiString::Room + 1);

// True for the bytes that begin a double-byte character in code page 932.
bool IsCp932LeadByte(unsigned char b);
// The length in bytes of the code page 932 character that begins at `i` (< bytes.size()):
// 2 for a lead byte with a byte after it that is neither CR nor LF, else 1. A line end is
// never the second byte of a character, so a lead byte before one, or at the end, is a
// character of its own. Every walk over the characters of a text takes this length.
std::size_t Cp932CharLength(std::string_view bytes, std::size_t i);

// Days since 30 December 1899 in the whole part, the time of day as the fraction.
using TDateTime = double;

// The platform's exception class: every error it raises is one of these.
class Exception : public std::exception {
public:
    explicit Exception(const AnsiString &message) : Message(message) {}
    const char *what() const noexcept override { return Message.c_str(); }
    AnsiString Message;
};

// Formats `format`, replacing each "%s" in turn by the next argument and "%%" by "%".
AnsiString Format(const AnsiString &format, std::initializer_list<AnsiString> args);

// A growable array indexed from 0. An index outside it raises ERangeError instead of
// touching memory that is not there.
class ERangeError : public Exception {
public:
    using Exception::Exception;
};

template <class T>
class DynamicArray {
public:
    int Length() const { return static_cast<int>(items_.size()); }
    void SetLength(int n) { items_.resize(n < 0 ? 0 : static_cast<std::size_t>(n)); }
    T &operator[](int i) {
        Check(i);
        return items_[static_cast<std::size_t>(i)];
    }
    const T &operator[](int i) const {
        Check(i);
        return items_[static_cast<std::size_t>(i)];
    }

private:
    void Check(int i) const {
        if (i < 0 || i >= Length()) throw ERangeError("Range check error");
    }
    std::vector<T> items_;
};

// A property of a component: reads call the getter, assignments call the setter, so
// that `Button1->Visible = false` stores the value and tells the widget set.
template <class C, class T, T (C::*Get)() const, void (C::*Set)(T)>
class Property {
public:
    explicit Property(C *self) : self_(self) {}
    Property(const Property &) = delete;
    operator T() const { return (self_->*Get)(); }
    Property &operator=(T value) {
        (self_->*Set)(value);
        return *this;
    }
    Property &operator=(const Property &other) { return *this = static_cast<T>(other); }

private:
    C *self_;
};
