// The memo's characters as both kinds of edit control count them: Qt's joins CR LF into
// one line end, Windows' edit control counts CR and LF as the bytes do. A lead byte never
// takes a line end as its second byte, whichever way the control counts.
#include <gtest/gtest.h>

#include <string>

#include "platform/widgetset/MemoText.hpp"

namespace {

using MemoText::LineEnds;

TEST(MemoTextTest, EachControlCountsLineEndsItsOwnWay) {
    struct Case {
        std::string bytes;
        std::size_t joined, asBytes;
    } cases[] = {
        {"", 0, 0},
        {"ab", 2, 2},
        {"\r\n", 1, 2},
        {"\r\r\n", 2, 3},
        {"\n\r", 2, 2},                  // LF CR is two line ends either way
        {"a\rb", 3, 3},                  // a lone CR is one character
        {"\x94\xE4\x81\x40", 2, 2},      // 比　
        {"\x95\r\n", 2, 3},              // a lead byte alone before a line end
        {"\x95", 1, 1},                  // and at the end
        {"\x95\x5C\x8E\xA6\r\n", 3, 4},  // 表示: a second byte that looks like "\"
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MemoText::CharCount(c.bytes, LineEnds::Joined), c.joined) << c.bytes;
        EXPECT_EQ(MemoText::CharCount(c.bytes, LineEnds::AsBytes), c.asBytes) << c.bytes;
    }
}

TEST(MemoTextTest, ABytePositionInsideACharacterGoesBackToItsStart) {
    // A lone lead byte, CR LF, 比, a lone CR: 4 characters joined, 5 as bytes.
    const std::string text = "\x95\r\n\x94\xE4\r";
    struct Case {
        long long byte;
        std::size_t joined, asBytes;
    } cases[] = {
        {-1, 0, 0}, {0, 0, 0}, {1, 1, 1},  // the lead byte is a character of its own
        {2, 1, 2},                         // inside CR LF, when it is one character
        {3, 2, 3},  {4, 2, 3},             // at 比 and inside it
        {5, 3, 4},  {6, 4, 5}, {100, 4, 5},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MemoText::CharPosition(text, c.byte, LineEnds::Joined), c.joined)
            << "byte " << c.byte;
        EXPECT_EQ(MemoText::CharPosition(text, c.byte, LineEnds::AsBytes), c.asBytes)
            << "byte " << c.byte;
    }
}

TEST(MemoTextTest, OnlyALeadByteAloneAtTheEndWaitsForItsSecondByte) {
    struct Case {
        std::string bytes;
        bool lone;
    } cases[] = {
        {"", false},
        {"a\x95", true},
        {"\x95\x95", false},
        {"\x95\r", false},
        {"\x95\x95\x95", true},
        {"\x95\x95\r\n\x95", true},
        {"\x95\n", false},
        {"\x81\x40\x95\x5C", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MemoText::EndsWithLoneLeadByte(c.bytes), c.lone) << c.bytes;
    }
}

}  // namespace
