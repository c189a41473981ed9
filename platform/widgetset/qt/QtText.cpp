// Texts between code page 932 and Qt's strings, and the memo's positions in a
// QPlainTextEdit, which counts each line end as one character (MemoText, Joined).
#include "platform/widgetset/qt/QtText.hpp"

#include "platform/widgetset/MemoText.hpp"

namespace QtText {
namespace {

using MemoText::LineEnds;

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// One line's characters (no line ends inside), one character of the result each.
void AppendLine(QString &out, std::string_view line) {
    QString converted = QString::fromUtf8(AnsiString::FromBytes(line).ToUtf8());
    if (static_cast<std::size_t>(converted.size()) == MemoText::CharCount(line, LineEnds::Joined)) {
        out += converted;
        return;
    }
    // The conversion did not give one character for each: go character by character,
    // so that positions keep matching.
    MemoText::ForEachChar(line, LineEnds::Joined, [&](std::string_view bytes) {
        QString one = QString::fromUtf8(AnsiString::FromBytes(bytes).ToUtf8());
        out += one.size() == 1 ? one.at(0) : QChar(u'?');
    });
}

}  // namespace

QString ToUnicode(const AnsiString &text) { return QString::fromUtf8(text.ToUtf8()); }

AnsiString FromUnicode(const QString &text) {
    return AnsiString::FromUtf8(text.toUtf8().toStdString());
}

QString EditText(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    std::size_t start = 0;
    for (std::size_t i = 0; i <= bytes.size(); ++i) {
        if (i < bytes.size() && !IsLineEnd(bytes[i])) continue;
        AppendLine(out, std::string_view(bytes).substr(start, i - start));
        if (i == bytes.size()) break;
        out += u'\n';
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    return out;
}

int CharPosition(const std::string &bytes, int bytePos) {
    return static_cast<int>(MemoText::CharPosition(bytes, bytePos, LineEnds::Joined));
}

bool EndsCleanly(const std::string &bytes) {
    return bytes.empty() || (bytes.back() != '\r' && !MemoText::EndsWithLoneLeadByte(bytes));
}

}  // namespace QtText
