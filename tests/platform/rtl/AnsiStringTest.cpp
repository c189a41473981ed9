#include <gtest/gtest.h>

#include <thread>

#include "platform/rtl/System.hpp"
#include "platform/rtl/Testing.hpp"
#include "support/HostDifference.h"

namespace {

TEST(AnsiStringTest, Utf8LiteralsBecomeCodePage932Bytes) {
    struct Case {
        const char8_t *text;
        std::string bytes;
    } cases[] = {
        {u8"比　較(&H)", "\x94\xE4\x81\x40\x8A\x72(&H)"},
        {u8"表示.dll", "\x95\x5C\x8E\xA6.dll"},
        {u8"ｸﾘｯﾌﾟ", "\xB8\xD8\xAF\xCC\xDF"},
        {u8"C:\\Windows", "C:\\Windows"},
        {u8"é€", "??"},  // not in the code page
        {u8"", ""},
    };
    for (const Case &c : cases) {
        AnsiString s(c.text);
        EXPECT_EQ(s.Bytes(), c.bytes) << reinterpret_cast<const char *>(c.text);
        EXPECT_EQ(s.Length(), static_cast<int>(c.bytes.size()));
    }
}

// Only a character that the code page holds exactly takes its bytes: one that a table
// maps one way only (glibc's, for ¥ ‾ − 〜 ‖ — ¢ £ ¬) becomes "?" as one the code page
// lacks, as in Windows' conversion without best fit, so that both hosts give one text.
TEST(AnsiStringTest, OnlyCharactersTheCodePageHoldsExactlyTakeTheirBytes) {
    struct Case {
        const char8_t *text;
        std::string bytes;
    } cases[] = {
        {u8"¥‾−〜‖—¢£¬", "?????????"},
        {u8"∥～－￥￠￡￢―", "\x81\x61\x81\x60\x81\x7C\x81\x8F\x81\x91\x81\x92\x81\xCA\x81\x5C"},
        {u8"a¥b", "a?b"},
        {u8"😀", "?"},  // one character, one "?"
    };
    for (const Case &c : cases) {
        EXPECT_EQ(AnsiString(c.text).Bytes(), c.bytes) << reinterpret_cast<const char *>(c.text);
    }
    // Bytes that are no UTF-8 become "?", a sequence cut short with what it holds.
    EXPECT_EQ(AnsiString::FromUtf8("a\xFF\xE3\x81").Bytes(), "a??");
}

TEST(AnsiStringTest, BytesGoBackToUtf8) {
    EXPECT_EQ(AnsiString("\x95\x5C\x8E\xA6.dll").ToUtf8(), "表示.dll");
    // A lone lead byte at the end is no character.
    EXPECT_EQ(AnsiString("A\x95").ToUtf8(), "A?");
    // Nor one before a line end, which stays as it is.
    EXPECT_EQ(AnsiString("A\x95\r\nB").ToUtf8(), "A?\r\nB");
    EXPECT_EQ(AnsiString("A\x95\nB").ToUtf8(), "A?\nB");
}

// A host whose iconv lacks code page 932 would give every text back as it came, its UTF-8
// bytes taken for the code page's: the program says so and ends instead.
TEST(AnsiStringDeathTest, AHostWithoutTheCodePageSaysSoAndEnds) {
    if (support::WindowsHost) GTEST_SKIP() << "Windows always has code page 932";
    EXPECT_EXIT(
        {
            PlatformTesting::UseCodePageName("NO-SUCH-CODE-PAGE");
            // A thread of its own: this one's converters are open already.
            std::thread([] { static_cast<void>(AnsiString(u8"表示")); }).join();
        },
        testing::ExitedWithCode(2), "iconv cannot convert from UTF-8 to NO-SUCH-CODE-PAGE .*gconv");
}

TEST(AnsiStringTest, SubStringCountsBytesFromOneAndClips) {
    AnsiString s("9:05:03");
    EXPECT_EQ(s.SubString(1, 1), AnsiString("9"));
    EXPECT_EQ(s.SubString(3, 2), AnsiString("05"));
    EXPECT_EQ(s.SubString(6, 5), AnsiString("03"));
    EXPECT_EQ(s.SubString(8, 2), AnsiString(""));
    EXPECT_EQ(s.SubString(20, 2), AnsiString(""));
    EXPECT_EQ(s.SubString(1, 0), AnsiString(""));
}

TEST(AnsiStringTest, EqualityIsByBytes) {
    EXPECT_NE(AnsiString("C:\\Windows\\Sample.dll"), AnsiString("C:\\Windows\\SAMPLE.DLL"));
    EXPECT_NE(AnsiString("a "), AnsiString("a"));
    EXPECT_EQ(AnsiString(u8"比"), AnsiString("\x94\xE4"));
}

TEST(AnsiStringTest, LeadBytesAreFoundFromTheStart) {
    // 0x95 0x5C: the trail byte is a backslash; 0x81 0x81 0x40: the second 0x81 trails.
    AnsiString s(
        "\x95\x5C"
        "a\x81\x81\x81\x40");
    EXPECT_TRUE(s.IsLeadByte(1));
    EXPECT_FALSE(s.IsLeadByte(2));
    EXPECT_FALSE(s.IsLeadByte(3));
    EXPECT_TRUE(s.IsLeadByte(4));
    EXPECT_FALSE(s.IsLeadByte(5));
    EXPECT_TRUE(s.IsLeadByte(6));
    // A lead byte never pairs with CR or LF, nor leads at the end: each stands alone, as
    // the memo's peers count it.
    AnsiString t("\x81\r\n\x81\n\x81\x81\x81");
    for (int pos : {1, 2, 3, 4, 5, 8}) EXPECT_FALSE(t.IsLeadByte(pos)) << pos;
    EXPECT_TRUE(t.IsLeadByte(6));
}

TEST(AnsiStringTest, FormatFillsEachPercentS) {
    EXPECT_EQ(Format(u8"ﾌｧｲﾙ %s を作成できません", {"C:\\Kavru\\Z1.log"}).Bytes(),
              "\xCC\xA7\xB2\xD9 C:\\Kavru\\Z1.log "
              "\x82\xF0\x8D\xEC\x90\xAC\x82\xC5\x82\xAB\x82\xDC\x82\xB9\x82\xF1");
}

TEST(DynamicArrayTest, AnIndexOutsideRaisesInsteadOfTouchingMemory) {
    DynamicArray<AnsiString> a;
    a.SetLength(2);
    a[1] = "x";
    EXPECT_THROW(a[2], ERangeError);
    EXPECT_THROW(a[-1], ERangeError);
}

}  // namespace
