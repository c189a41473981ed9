/*
 * Parses the text form of a form description into a tree of TFormObject, TFormProperty and
 * TFormValue records, in one recursive-descent pass over a string_view. TParser keeps the cursor
 * i_ and the line line_, which every method reads and advances. Root reads one object. Object
 * reads its properties and then its nested objects. Property reads a dotted name and its value,
 * and Value picks the kind of value from its first character. Every error goes through Fail, which
 * throws EReadError naming the source and the line, and depth counters stop the recursion past
 * MaxDepth.
 */
#include "platform/vcl/formreader/FormReader.hpp"

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>

namespace {

// ASCII only: bytes outside A–Z, including those of multibyte UTF-8 characters, stay as they are,
// so keywords compare without regard to case while other text is untouched.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerCase(const std::string &s) {
    std::string lower = s;
    for (char &c : lower) c = Lower(c);
    return lower;
}

// An identifier is ASCII letters, digits and '_', never starting with a digit; a non-ASCII byte
// ends an identifier.
bool IsIdentStart(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Returns -1 for a byte that is no hex digit, which callers test to end a run of digits or to
// reject binary data.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// True when `s` is well-formed UTF-8.
bool IsUtf8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length; 0x80–0xC1 (continuation bytes and the overlong two-byte
        // leads) and 0xF5–0xFF give 0 and fail at once.
        std::size_t n = b < 0x80                 ? 1
                        : b >= 0xC2 && b <= 0xDF ? 2
                        : b >= 0xE0 && b <= 0xEF ? 3
                        : b >= 0xF0 && b <= 0xF4 ? 4
                                                 : 0;
        if (n == 0 || i + n > s.size()) return false;
        for (std::size_t k = 1; k < n; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        // Limits on the second byte that the lead byte alone cannot show: at least 0xA0 after
        // 0xE0, below 0xA0 after 0xED, at least 0x90 after 0xF0, below 0x90 after 0xF4; E0 80 80
        // fails here although each of its bytes passed the checks above.
        unsigned char b1 = static_cast<unsigned char>(n > 1 ? s[i + 1] : 0);
        if ((b == 0xE0 && b1 < 0xA0) || (b == 0xED && b1 >= 0xA0) || (b == 0xF0 && b1 < 0x90) ||
            (b == 0xF4 && b1 >= 0x90))
            return false;  // overlong, surrogate or past U+10FFFF
        i += n;
    }
    return true;
}

// Encodes one code point in one to four bytes; its only caller passes values up to 0x10FFFF
// outside the surrogates. For 0x3042: 0xE0|3 = E3, 0x80|((0x3042>>6)&0x3F) = 81,
// 0x80|(0x3042&0x3F) = 82.
void AppendUtf8(std::string &out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The message reads "<source>, line <line>: <what>"; every parse error and FormReadError end here.
[[noreturn]] void Fail(const AnsiString &source, int line, const std::string &what) {
    throw EReadError(AnsiString::FromBytes(std::string(source.Bytes()) + ", line " +
                                           std::to_string(line) + ": " + what));
}

// ---- Parsing ------------------------------------------------------------------------

constexpr int MaxDepth = 32;

class TParser {
public:
    // The parser keeps only a view of `text` and a reference to `source`, so both must outlive it.
    TParser(std::string_view text, const AnsiString &source) : s_(text), source_(source) {
        if (s_.substr(0, 3) == "\xEF\xBB\xBF") i_ = 3;  // a byte-order mark
    }

    // The whole text must be exactly one object; anything but spaces and line ends after its 'end'
    // is an error.
    TFormObject Root() {
        SkipSpace();
        TFormObject root = Object(0);
        SkipSpace();
        if (!AtEnd()) Fail(line_, "text after the last 'end': " + Found());
        return root;
    }

private:
    [[noreturn]] void Fail(int line, const std::string &what) const { ::Fail(source_, line, what); }

    bool AtEnd() const { return i_ >= s_.size(); }
    char Peek() const { return AtEnd() ? '\0' : s_[i_]; }

    // Only LF counts a line, so CR LF and LF texts number their lines alike; a CR is skipped as
    // space. There are no comments, so any other byte ends the skip.
    void SkipSpace() {
        while (!AtEnd()) {
            char c = s_[i_];
            if (c == '\n')
                ++line_;
            else if (c != ' ' && c != '\t' && c != '\r')
                break;
            ++i_;
        }
    }

    // What stands at the current place, for an error message.
    std::string Found() const {
        if (AtEnd()) return "the end of the text";
        // An identifier is quoted up to 40 bytes so that a long word cannot swell the message;
        // anything else shows as its single byte.
        std::size_t n = 0;
        if (IsIdentChar(s_[i_]))
            while (i_ + n < s_.size() && IsIdentChar(s_[i_ + n]) && n < 40) ++n;
        else
            n = 1;
        std::string quoted = "'";
        quoted.append(s_.substr(i_, n));
        quoted += '\'';
        return quoted;
    }

    // Skips space first, so the character may stand on a later line; on success it is consumed.
    void Expect(char c, const std::string &after) {
        SkipSpace();
        if (Peek() != c)
            Fail(line_, std::string("expected '") + c + "' " + after + ", found " + Found());
        ++i_;
    }

    // Leaves i_ just after the identifier without looking at what follows; the caller decides
    // whether a '.' or '=' may come next.
    std::string Ident(const char *what) {
        SkipSpace();
        if (!IsIdentStart(Peek()))
            Fail(line_, std::string("expected ") + what + ", found " + Found());
        std::size_t start = i_;
        while (!AtEnd() && IsIdentChar(s_[i_])) ++i_;
        return std::string(s_.substr(start, i_ - start));
    }

    // True when the next word is `word` (any case); the word is not taken.
    bool NextWordIs(const char *word) {
        SkipSpace();
        std::size_t n = 0;
        while (i_ + n < s_.size() && IsIdentChar(s_[i_ + n])) ++n;
        // The whole identifier is compared, so "Endless" is not taken for "end"; `word` must be
        // lower case, since only the text side is lowered.
        return n > 0 && LowerCase(std::string(s_.substr(i_, n))) == word;
    }

    // Properties must come before nested objects: once a child is read, `nested` turns any further
    // property into an error. 'inherited' and 'inline' are routed here by the loop below only to
    // get their own message.
    TFormObject Object(int depth) {
        if (depth > MaxDepth) Fail(line_, "objects nested too deeply");
        TFormObject object;
        object.line = line_;
        std::string keyword = LowerCase(Ident("'object'"));
        if (keyword == "inherited" || keyword == "inline")
            Fail(object.line, "'" + keyword + "' objects are not supported");
        if (keyword != "object") Fail(object.line, "expected 'object', found '" + keyword + "'");
        object.name = AnsiString::FromBytes(Ident("the object's name"));
        Expect(':', "after the object's name");
        object.className = AnsiString::FromBytes(Ident("the object's class"));
        bool nested = false;
        for (;;) {
            SkipSpace();
            // Running out of text inside an object also names the object's start line, since line_
            // is then the last line of the text.
            if (AtEnd())
                Fail(line_, "object " + std::string(object.name.Bytes()) + " (line " +
                                std::to_string(object.line) + ") has no 'end'");
            if (NextWordIs("end")) {
                Ident("'end'");
                break;
            }
            if (NextWordIs("object") || NextWordIs("inherited") || NextWordIs("inline")) {
                object.children.push_back(Object(depth + 1));
                nested = true;
                continue;
            }
            if (nested)
                Fail(line_, "property " + Found() + " after the nested objects of " +
                                std::string(object.name.Bytes()));
            object.properties.push_back(Property(depth));
        }
        return object;
    }

    // A dotted name such as Font.Name allows no space around its dots: a space before '.' ends the
    // name, and Expect('=') then fails.
    TFormProperty Property(int depth) {
        TFormProperty property;
        SkipSpace();
        property.line = line_;
        std::string name = Ident("a property name");
        while (Peek() == '.') {
            ++i_;
            if (!IsIdentStart(Peek())) Fail(line_, "expected a name after '.' in " + name);
            name += '.';
            name += Ident("a name");
        }
        property.name = AnsiString::FromBytes(name);
        Expect('=', "after " + name);
        // The value counts one level deeper than its property, so the values of an object at depth
        // d start at d+1 against MaxDepth.
        property.value = Value(depth + 1);
        return property;
    }

    // The first character picks the kind: a quote or '#' a string, a digit, sign or '$' a number,
    // a letter an identifier, and '[', '(', '{' and '<' a set, list, binary data or collection.
    // Each nested value or collection property adds one to `depth`.
    TFormValue Value(int depth) {
        if (depth > MaxDepth) Fail(line_, "values nested too deeply");
        SkipSpace();
        TFormValue value;
        value.line = line_;
        char c = Peek();
        if (c == '\'' || c == '#') {
            value.kind = TFormValue::String;
            value.text = String();
        } else if (IsDigit(c) || c == '-' || c == '+' || c == '$') {
            Number(value);
        } else if (IsIdentStart(c)) {
            value.kind = TFormValue::Ident;
            std::string name = Ident("a value");
            // A '.' joins the identifier only when a letter or '_' follows at once, so
            // "alClient.x" stays one identifier.
            while (Peek() == '.' && i_ + 1 < s_.size() && IsIdentStart(s_[i_ + 1])) {
                ++i_;
                name += '.';
                name += Ident("a name");
            }
            value.text = AnsiString::FromBytes(name);
        } else if (c == '[') {
            ++i_;
            value.kind = TFormValue::Set;
            SkipSpace();
            // An empty set [] is allowed; otherwise commas separate the elements, so [a,] fails
            // when Ident finds ']'.
            if (Peek() == ']') {
                ++i_;
            } else {
                for (;;) {
                    value.names.push_back(AnsiString::FromBytes(Ident("a set element")));
                    SkipSpace();
                    if (Peek() == ']') {
                        ++i_;
                        break;
                    }
                    Expect(',', "between set elements");
                }
            }
        } else if (c == '(') {
            ++i_;
            value.kind = TFormValue::List;
            // List items follow each other with only space between them, no commas; each is a full
            // value, nested lists included.
            for (;;) {
                SkipSpace();
                if (AtEnd()) Fail(value.line, "list without ')'");
                if (Peek() == ')') {
                    ++i_;
                    break;
                }
                value.items.push_back(Value(depth + 1));
            }
        } else if (c == '{') {
            ++i_;
            value.kind = TFormValue::Binary;
            // `high` holds the first digit of a pending byte, -1 when there is none. Space and
            // line ends may fall anywhere, even inside a byte: {0A 1B} and {0 A1B} both give the
            // bytes 0A 1B.
            int high = -1;
            for (;;) {
                SkipSpace();
                if (AtEnd()) Fail(value.line, "binary data without '}'");
                char h = s_[i_++];
                if (h == '}') break;
                int digit = HexValue(h);
                if (digit < 0) Fail(line_, "binary data holds '" + std::string(1, h) + "'");
                if (high < 0) {
                    high = digit;
                } else {
                    value.bytes += static_cast<char>(high * 16 + digit);
                    high = -1;
                }
            }
            if (high >= 0) Fail(line_, "binary data with an odd number of hex digits");
        } else if (c == '<') {
            ++i_;
            value.kind = TFormValue::Collection;
            for (;;) {
                SkipSpace();
                if (AtEnd()) Fail(value.line, "collection without '>'");
                if (Peek() == '>') {
                    ++i_;
                    break;
                }
                // Each item is 'item', then properties up to 'end'; an item with no properties
                // gives an empty vector.
                if (!NextWordIs("item")) Fail(line_, "expected 'item', found " + Found());
                Ident("'item'");
                std::vector<TFormProperty> item;
                for (;;) {
                    SkipSpace();
                    if (AtEnd()) Fail(line_, "collection item without 'end'");
                    if (NextWordIs("end")) {
                        Ident("'end'");
                        break;
                    }
                    item.push_back(Property(depth + 1));
                }
                value.collection.push_back(std::move(item));
            }
        } else {
            Fail(line_, "expected a value, found " + Found());
        }
        return value;
    }

    // A sign, then digits. '$' starts hexadecimal, which takes no fraction or exponent. A decimal
    // run followed by '.', 'e' or 'E' is reread whole by std::stod as a float; otherwise the
    // magnitude becomes a signed integer. "-$1F" gives -31, and "2.5e3" gives the float 2500.
    void Number(TFormValue &value) {
        std::size_t start = i_;
        bool negative = false;
        if (Peek() == '-' || Peek() == '+') negative = s_[i_++] == '-';
        unsigned long long magnitude = 0;
        // Refuses any digit that would carry the magnitude past the largest unsigned long long,
        // checking before the multiply, so the value never wraps.
        auto add = [&](unsigned base, int digit) {
            if (magnitude > (std::numeric_limits<unsigned long long>::max() - digit) / base)
                Fail(line_, "number out of range");
            magnitude = magnitude * base + static_cast<unsigned>(digit);
        };
        std::size_t digits = 0;
        if (Peek() == '$') {
            ++i_;
            while (!AtEnd() && HexValue(s_[i_]) >= 0) add(16, HexValue(s_[i_++])), ++digits;
        } else {
            while (!AtEnd() && IsDigit(s_[i_])) add(10, s_[i_++] - '0'), ++digits;
            // `digits > 0` keeps "-.5" out of the float branch, so it fails as an invalid number;
            // "1." still reads as the float 1.0.
            if (digits > 0 && (Peek() == '.' || Peek() == 'e' || Peek() == 'E')) {
                if (Peek() == '.') {
                    ++i_;
                    while (!AtEnd() && IsDigit(s_[i_])) ++i_;
                }
                if (Peek() == 'e' || Peek() == 'E') {
                    ++i_;
                    if (Peek() == '-' || Peek() == '+') ++i_;
                    if (!IsDigit(Peek())) Fail(line_, "invalid number");
                    while (!AtEnd() && IsDigit(s_[i_])) ++i_;
                }
                value.kind = TFormValue::Float;
                value.real = std::stod(std::string(s_.substr(start, i_ - start)));
                EndOfNumber();
                return;
            }
        }
        if (digits == 0) Fail(line_, "invalid number");
        // The magnitude must fit a positive long long before the sign is applied.
        if (magnitude > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
            Fail(line_, "number out of range");
        value.kind = TFormValue::Integer;
        value.integer = static_cast<long long>(magnitude) * (negative ? -1 : 1);
        EndOfNumber();
    }

    // A number must not run straight into a letter, digit, '_' or '.': "12px", "$FFG" and "1.5.2"
    // are errors rather than a number followed by something else.
    void EndOfNumber() {
        if (!AtEnd() && (IsIdentChar(s_[i_]) || s_[i_] == '.'))
            Fail(line_, "invalid number ending in " + Found());
    }

    // Quoted pieces and character codes, run together or joined by "+".
    AnsiString String() {
        // Builds the text in UTF-8 and converts it once, at the end, with AnsiString::FromUtf8.
        std::string utf8;
        for (;;) {
            char c = Peek();
            if (c == '\'') {
                ++i_;
                // Only the quoted piece just read is checked, since '#' codes are always encoded
                // correctly. A UTF-8 character whose bytes are split across two quoted pieces is
                // therefore refused.
                std::size_t pieceStart = utf8.size();
                for (;;) {
                    // A quoted piece must end on its own line, so a CR or LF inside it is an
                    // error; '' stands for one quote.
                    if (AtEnd() || s_[i_] == '\n' || s_[i_] == '\r')
                        Fail(line_, "string without its closing quote");
                    char q = s_[i_++];
                    if (q != '\'') {
                        utf8 += q;
                    } else if (Peek() == '\'') {
                        utf8 += '\'';
                        ++i_;
                    } else {
                        break;
                    }
                }
                if (!IsUtf8(std::string_view(utf8).substr(pieceStart)))
                    Fail(line_, "string is not UTF-8 text");
            } else if (c == '#') {
                ++i_;
                // At most eight digits are taken: a ninth stops the loop with digits at 9, which
                // the check below refuses, so `code` stays well within range. Decimal #12354 and
                // hex #$3042 give the same character, and #0 gives a NUL byte.
                unsigned long long code = 0;
                std::size_t digits = 0;
                bool hex = Peek() == '$';
                if (hex) ++i_;
                while (!AtEnd() && (hex ? HexValue(s_[i_]) >= 0 : IsDigit(s_[i_]))) {
                    code = code * (hex ? 16 : 10) +
                           static_cast<unsigned>(hex ? HexValue(s_[i_]) : s_[i_] - '0');
                    ++i_;
                    if (++digits > 8) break;
                }
                if (digits == 0) Fail(line_, "'#' without a character code");
                if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || digits > 8)
                    Fail(line_, "#" + std::to_string(code) + " is no character");
                AppendUtf8(utf8, static_cast<std::uint32_t>(code));
            } else {
                break;
            }
            // A "+" joins the next piece, also on the next line.
            std::size_t save = i_;
            int saveLine = line_;
            SkipSpace();
            if (Peek() == '+') {
                ++i_;
                SkipSpace();
                if (Peek() != '\'' && Peek() != '#')
                    Fail(line_, "expected a string after '+', found " + Found());
            } else {
                i_ = save;
                line_ = saveLine;
            }
        }
        return AnsiString::FromUtf8(utf8);
    }

    // i_ is the byte offset to read next, and line_ the 1-based line that offset stands on.
    std::string_view s_;
    const AnsiString &source_;
    std::size_t i_ = 0;
    int line_ = 1;
};

}  // namespace

// Raises an error in the same form as the parser's own, for a line the caller names.
[[noreturn]] void FormReadError(const AnsiString &source, int line, const std::string &what) {
    Fail(source, line, what);
}

// The temporary parser lives until Root returns, so its views of `text` and `source` stay valid
// for the whole parse.
TFormObject ParseFormDescription(std::string_view text, const AnsiString &source) {
    return TParser(text, source).Root();
}
