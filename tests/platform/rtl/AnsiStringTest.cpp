#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <thread>

#include "platform/rtl/System.hpp"
#include "platform/rtl/Testing.hpp"
#include "support/HostDifference.h"

namespace {

using namespace std::string_literals;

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

// Texts on both sides of what a text holds inside itself (AnsiString::Room, 39 bytes),
// with a NUL and high bytes inside: a stamp, a name with its folder, a longer one.
struct Sized {
    std::string bytes;
    int length;
};
const Sized Texts[] = {
    {"", 0},
    {"\0"s, 1},
    {"97/05/03 9:02:44", 16},
    {"C:\\Windows\\System\\KERNEL32.DLL\0\x95\x5C\x8E\xA6\xFF\x81"
     "x"s,
     38},
    {"C:\\Windows\\System\\KERNEL32.DLL\0\x95\x5C\x8E\xA6\xFF\x81"
     "xy"s,
     39},
    {"C:\\Windows\\System\\KERNEL32.DLL\0\x95\x5C\x8E\xA6\xFF\x81"
     "xyz"s,
     40},
    {"C:\\Windows\\System\\KERNEL32.DLL\0\x95\x5C\x8E\xA6\xFF\x81"
     "xyz!"s,
     41},
    {"C:\\Windows\\System\\\x95\x5C\x8E\xA6\x83\x74\x83\x40\x83\x43\x83\x8B\0"
     "Long File Name For The Block.dll"s,
     63},
};

// What a text holds, NUL-terminated for c_str(), checked against the bytes it should hold.
void ExpectHolds(const AnsiString &text, const std::string &bytes, const char *what) {
    EXPECT_EQ(text.Bytes(), bytes) << what;
    EXPECT_EQ(text.Length(), static_cast<int>(bytes.size())) << what;
    EXPECT_EQ(text.IsEmpty(), bytes.empty()) << what;
    EXPECT_EQ(std::memcmp(text.c_str(), bytes.data(), bytes.size()), 0) << what;
    EXPECT_EQ(text.c_str()[bytes.size()], '\0') << what;
}

TEST(AnsiStringTest, TextsOnBothSidesOfTheRoomInsideKeepTheirBytes) {
    for (const Sized &k : Texts) {
        SCOPED_TRACE(k.length);
        ASSERT_EQ(k.bytes.size(), static_cast<std::size_t>(k.length));
        AnsiString text = AnsiString::FromBytes(k.bytes);
        ExpectHolds(text, k.bytes, "made");
        AnsiString copy(text);
        ExpectHolds(copy, k.bytes, "copied");
        ExpectHolds(text, k.bytes, "copied from");
        AnsiString moved(std::move(text));
        ExpectHolds(moved, k.bytes, "moved");
        // A text moved from is empty and still a text.
        ExpectHolds(text, "", "moved from");
        text += moved;
        ExpectHolds(text, k.bytes, "moved from, then appended to");
        AnsiString &same = text;
        text = same;
        ExpectHolds(text, k.bytes, "assigned itself");
        text = std::move(same);
        ExpectHolds(text, k.bytes, "moved onto itself");
        // A text of it: the whole of it, and all but its first byte.
        ExpectHolds(text.SubString(1, k.length), k.bytes, "SubString");
        if (k.length > 0) ExpectHolds(text.SubString(2, k.length), k.bytes.substr(1), "tail");
    }
}

TEST(AnsiStringTest, AssignmentsAcrossTheRoomInside) {
    for (const Sized &from : Texts) {
        for (const Sized &to : Texts) {
            SCOPED_TRACE(std::to_string(from.length) + " -> " + std::to_string(to.length));
            AnsiString text = AnsiString::FromBytes(from.bytes);
            const AnsiString source = AnsiString::FromBytes(to.bytes);
            text = source;
            ExpectHolds(text, to.bytes, "copy-assigned");
            ExpectHolds(source, to.bytes, "copy-assigned from");
            // A text that had a block may keep it for a short text: it is still equal
            // to, and in order with, the same bytes held inside, and grows from there.
            EXPECT_EQ(text, AnsiString::FromBytes(to.bytes));
            EXPECT_EQ(AnsiString::FromBytes(to.bytes), text);
            EXPECT_FALSE(text < AnsiString::FromBytes(to.bytes));
            EXPECT_FALSE(AnsiString::FromBytes(to.bytes) < text);
            EXPECT_NE(text, AnsiString::FromBytes(to.bytes + "!"));
            EXPECT_NE(AnsiString::FromBytes(to.bytes + "!"), text);
            EXPECT_TRUE(text < AnsiString::FromBytes(to.bytes + "!"));
            AnsiString grown = AnsiString::FromBytes(from.bytes);
            grown = source;
            grown += AnsiString::FromBytes(from.bytes);
            ExpectHolds(grown, to.bytes + from.bytes, "assigned, then appended to");
            AnsiString target = AnsiString::FromBytes(from.bytes);
            AnsiString moving = AnsiString::FromBytes(to.bytes);
            target = std::move(moving);
            ExpectHolds(target, to.bytes, "move-assigned");
            ExpectHolds(moving, "", "move-assigned from");
            moving = AnsiString::FromBytes(from.bytes);
            ExpectHolds(moving, from.bytes, "assigned again after the move");
            // The text made of a part of itself: a part of a block taken into the text.
            text = text.SubString(2, 39);
            ExpectHolds(text, to.bytes.substr(to.bytes.empty() ? 0 : 1, 39), "its own part");
        }
    }
}

TEST(AnsiStringTest, AppendingGrowsAcrossTheRoomInside) {
    for (const Sized &start : Texts) {
        for (const Sized &piece : Texts) {
            SCOPED_TRACE(std::to_string(start.length) + " + " + std::to_string(piece.length));
            AnsiString text = AnsiString::FromBytes(start.bytes);
            text += AnsiString::FromBytes(piece.bytes);
            ExpectHolds(text, start.bytes + piece.bytes, "appended");
            ExpectHolds(text + AnsiString::FromBytes(piece.bytes),
                        start.bytes + piece.bytes + piece.bytes, "added");
        }
        // A text appended to itself, twice: the second fits the block the first made
        // where the first made one.
        SCOPED_TRACE(start.length);
        AnsiString text = AnsiString::FromBytes(start.bytes);
        text += text;
        ExpectHolds(text, start.bytes + start.bytes, "appended to itself");
        text += text;
        ExpectHolds(text, start.bytes + start.bytes + start.bytes + start.bytes,
                    "appended to itself again");
    }
    // A byte at a time, as a line is built, through the room inside and several blocks.
    AnsiString text;
    std::string bytes;
    for (int i = 0; i < 300; ++i) {
        const char c = static_cast<char>(i % 7 == 0 ? 0 : 0x80 + i % 0x7F);
        text += AnsiString(c);
        bytes += c;
        ExpectHolds(text, bytes, ("byte " + std::to_string(i)).c_str());
    }
}

// Order is that of the bytes taken as unsigned, a text before every longer one it begins,
// whether the texts are held inside or in blocks.
TEST(AnsiStringTest, OrderIsThatOfUnsignedBytes) {
    const std::string name39 = Texts[4].bytes;
    struct Case {
        std::string a, b;
        bool less;
    } cases[] = {
        {"a", "\xE0", true},
        {"\x7F", "\x80", true},
        {"\x81\x40", "\x81", false},
        {"", "\0"s, true},
        {"abc", "abc\0"s, true},
        {"abc\0d"s, "abc\0e"s, true},
        {name39, Texts[5].bytes, true},                  // 39 bytes, then 40
        {name39 + "\x81", name39 + "A", false},          // in blocks, the last byte high
        {name39.substr(0, 38) + "\xFF", name39, false},  // inside, the last byte high
        {Texts[7].bytes, Texts[7].bytes + "\0"s, true},
    };
    // Equal only to itself among texts of every length, inside and in blocks.
    for (std::size_t i = 0; i < std::size(Texts); ++i)
        for (std::size_t j = 0; j < std::size(Texts); ++j)
            EXPECT_EQ(
                AnsiString::FromBytes(Texts[i].bytes) == AnsiString::FromBytes(Texts[j].bytes),
                i == j)
                << i << " " << j;
    for (const Case &k : cases) {
        const AnsiString a = AnsiString::FromBytes(k.a);
        const AnsiString b = AnsiString::FromBytes(k.b);
        EXPECT_EQ(a < b, k.less) << k.a << " | " << k.b;
        EXPECT_EQ(b < a, !k.less) << k.a << " | " << k.b;
        EXPECT_NE(a, b) << k.a << " | " << k.b;
        EXPECT_EQ(a, AnsiString::FromBytes(k.a)) << k.a;
        EXPECT_FALSE(a < AnsiString::FromBytes(k.a)) << k.a;
    }
}

// The lists of a snapshot grow by moving their texts to new storage.
TEST(DynamicArrayTest, GrowingKeepsEveryText) {
    DynamicArray<AnsiString> a;
    a.SetLength(static_cast<int>(std::size(Texts)));
    for (int i = 0; i < a.Length(); ++i) a[i] = AnsiString::FromBytes(Texts[i].bytes);
    a.SetLength(5000);
    for (int i = 0; i < static_cast<int>(std::size(Texts)); ++i)
        ExpectHolds(a[i], Texts[i].bytes, "kept");
    ExpectHolds(a[4999], "", "new slot");
}

TEST(DynamicArrayTest, AnIndexOutsideRaisesInsteadOfTouchingMemory) {
    DynamicArray<AnsiString> a;
    a.SetLength(2);
    a[1] = "x";
    EXPECT_THROW(a[2], ERangeError);
    EXPECT_THROW(a[-1], ERangeError);
}

}  // namespace
