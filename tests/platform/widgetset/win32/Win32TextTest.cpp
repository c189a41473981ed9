// The edit control's text and positions: one UTF-16 unit for each character of the code
// page, CR and LF one each, whatever the bytes hold.
#include <gtest/gtest.h>

#include "platform/widgetset/win32/Win32Text.hpp"

namespace {

TEST(Win32TextTest, EditTextGivesOneUnitForEachCharacterOfTheCodePage) {
    struct Case {
        std::string bytes;
        const wchar_t *shown;
    } cases[] = {
        {"abc\r\ndef\r\n", L"abc\r\ndef\r\n"},
        {"\x94\xE4\x81\x40\x8A\x72(&H)", L"比　較(&H)"},
        {"\xB8\xD8\xAF\xCC\xDF\xCE\xDE", L"ｸﾘｯﾌﾟﾎﾞ"},
        {"\x95\x5C\x8E\xA6", L"表示"},  // a second byte that looks like "\"
        {"A\x95", L"A?"},               // a lead byte without its second byte
        {"\x95\r\nB", L"?\r\nB"},       // nor is a line end its second byte
        {"\x81\x20x", L"?x"},           // a pair that is no character: one "?"
        {"a\rb\nc", L"a\rb\nc"},        // lone line ends stay as they are
        {"", L""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Win32Text::EditText(c.bytes), std::wstring(c.shown)) << c.bytes;
        EXPECT_EQ(Win32Text::CharCount(c.bytes), std::wstring(c.shown).size()) << c.bytes;
    }
}

TEST(Win32TextTest, BytePositionsBecomeTheControlsPositions) {
    // 比　較 CR LF a b: six bytes of three characters, then a line end of two.
    const std::string text = "\x94\xE4\x81\x40\x8A\x72\r\nab";
    struct Case {
        long long byte;
        std::size_t position;
    } cases[] = {
        {0, 0}, {1, 0}, {2, 1},  {4, 2},     {5, 2},  {6, 3}, {7, 4},  // CR and LF count one each
        {8, 5}, {9, 6}, {10, 7}, {10000, 7}, {-3, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Win32Text::CharPosition(text, c.byte), c.position) << "byte " << c.byte;
    }
}

TEST(Win32TextTest, ALeadByteAloneAtTheEndWaitsForItsSecondByte) {
    struct Case {
        std::string bytes;
        bool lone;
    } cases[] = {
        {"", false},
        {"ab\r\n", false},
        {"ab\r", false},  // an LF appended stays a character of its own
        {"a\x95", true},
        {"\x95\x5C", false},
        {"\x95\x95", false},  // the second 0x95 is the first one's second byte
        {"\x95\x95\x95", true},
        {"\x95\x95\r\n\x95", true},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Win32Text::EndsWithLoneLeadByte(c.bytes), c.lone) << c.bytes;
        if (!c.lone) {
            EXPECT_EQ(Win32Text::EditText(c.bytes + "\x95\x5Cz\r\n"),
                      Win32Text::EditText(c.bytes) + Win32Text::EditText("\x95\x5Cz\r\n"));
        }
    }
}

}  // namespace
