// The reader of form descriptions in the class library's text form:
//
//     object Form1: TForm1
//       Caption = 'Quindral'
//       Font.Name = 'ＭＳ ゴシック'
//       object Memo1: TMemo
//         Lines.Strings = (
//           'Memo1')
//       end
//     end
//
// The text is UTF-8. A property is `Ident{.Ident} = value`; a value is an integer
// (decimal, or hexadecimal after "$"), a float, a string (quoted pieces, '' for a quote
// inside, and #NNN character codes, Unicode code points, run together; pieces may also
// be joined by "+"), an identifier, a set [a, b], a list ( ... ), binary data { hex } or a
// collection < item ... end ... >. The properties of an object come before its nested
// objects. Strings become code page 932 (a character the code page lacks becomes "?").
// Identifiers and names match without regard to case.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/SysUtils.hpp"
#include "platform/rtl/System.hpp"

struct TFormProperty;

struct TFormValue {
    enum Kind { Integer, Float, String, Ident, Set, List, Binary, Collection };
    Kind kind = Integer;
    int line = 0;
    long long integer = 0;
    double real = 0;
    AnsiString text;                                     // String: the bytes; Ident: the identifier
    std::vector<AnsiString> names;                       // Set: its identifiers
    std::vector<TFormValue> items;                       // List: its values
    std::string bytes;                                   // Binary
    std::vector<std::vector<TFormProperty>> collection;  // Collection: each item's
};

struct TFormProperty {
    AnsiString name;  // dotted, such as "Font.Name"
    TFormValue value;
    int line = 0;
};

struct TFormObject {
    AnsiString name;
    AnsiString className;
    int line = 0;
    std::vector<TFormProperty> properties;
    std::vector<TFormObject> children;
};

// Parses a form description. EReadError, with `source` and the line, when the text is
// not one well-formed object.
TFormObject ParseFormDescription(std::string_view text, const AnsiString &source);

// Raises the reader's EReadError: `source`, the line, and what is wrong there.
[[noreturn]] void FormReadError(const AnsiString &source, int line, const std::string &what);
