// Names that once collided in the listing: café.dll and cafè.dll both as "caf?.dll",
// minus−.txt and minus－.txt both as "minus\x81\x7C.txt", and a name that is not UTF-8 as
// "bad?txt". Two entries under one name made every comparison after an Update report
// them as rewritten. Now each has its own name, the same from scan to scan, and a
// comparison after Update file finds nothing.
#include <gtest/gtest.h>

#include "CompareFixture.h"
#include "platform/rtl/Testing.hpp"
#include "support/HostDifference.h"

namespace {

using compare_test::CompareFixture;
using support::TempDrives;

using CollidingNames = CompareFixture;

std::vector<std::string> WindowsSection() {
    std::vector<std::string> names;
    for (int i = 0; NowNames[i] != AnsiString("*"); ++i) {
        names.push_back(std::string(NowNames[i].Bytes()) + " " + std::string(NowStamps[i].Bytes()));
    }
    return names;
}

TEST_F(CollidingNames, EachHasItsOwnNameAndAnUpdateLeavesNothingToReport) {
    support::FixedClock clock("1997-05-03 09:05:03");
    for (const char *name :
         {"café.dll", "cafè.dll", "minus−.txt", "minus－.txt", "bad\xE3\x81.txt"}) {
        TempDrives::MakeFile(c + "/Windows/" + name, "x");
        TempDrives::SetMTime(c + "/Windows/" + name, "1997-05-03 09:02:44");
    }
    TempDrives::SetMTime(c + "/Windows", "1997-05-03 09:03:00");

    Form1->K1->Click();  // Start
    const std::vector<std::string> expected = {
        "C:\\Windows\\.<Dir> 97/05/03 9:03:00",
        "C:\\Windows\\..<Dir> 97/05/03 9:03:00",
        support::HostDifference<std::string>(
            "C:\\Windows\\BAD_~CJX.TXT 97/05/03 9:02:44",
            "C:\\Windows\\BAD_~33A.TXT 97/05/03 9:02:44",
            "Wine shows a Windows program bytes that are no UTF-8 as U+FFFD only"),
        "C:\\Windows\\CAF_~XTK.DLL 97/05/03 9:02:44",
        "C:\\Windows\\CAF_~TTK.DLL 97/05/03 9:02:44",
        "C:\\Windows\\MINU~201.TXT 97/05/03 9:02:44",
        "C:\\Windows\\minus\x81\x7C.txt 97/05/03 9:02:44",
    };
    EXPECT_EQ(WindowsSection(), expected);
    Form1->K1->Click();
    EXPECT_EQ(WindowsSection(), expected);

    Form1->Button1->Click();  // Update file: this scan becomes the snapshot
    Form1->Memo1->Lines->Clear();
    Form1->K1->Click();
    Form1->Button2->Click();  // Compare

    const std::vector<std::string> report = {
        "\x91\x4F\x89\xF1 97/05/03 9:05:03 \x82\xA9\x82\xE7",  // 前回 ... から
        "\x8D\xA1\x89\xF1 97/05/03 9:05:03 "  // 今回 ... までの変化の有無
        "\x82\xDC\x82\xC5\x82\xCC\x95\xCF\x89\xBB\x82\xCC\x97\x4C\x96\xB3",
        "",
        "\x8F\x91\x82\xAB\x8A\xB7\x82\xA6\x82\xC9\x82\xE6\x82\xE9\x82\xE0\x82\xCC \x81\x40",
        "",
        "\x81\x40\x81\x40"
        "C:\\Windows\\ \xCC\xAB\xD9\xC0\xDE\xB0 \x93\xE0",
        "\x81\x40      \x81\x40\x81\x40\x8F\x91\x82\xAB\x8A\xB7\x82\xA6\x82\xE7\x82\xEA\x82\xBD"
        "\x82\xE0\x82\xCC\x82\xCD\x97\x4C\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42",
        "",
        "\x81\x40\x81\x40"
        "C:\\Windows\\System\\ \xCC\xAB\xD9\xC0\xDE\xB0 \x93\xE0",
        "\x81\x40\x81\x40  \x81\x40    \x8F\x91\x82\xAB\x8A\xB7\x82\xA6\x82\xE7\x82\xEA\x82\xBD"
        "\x82\xE0\x82\xCC\x82\xCD\x97\x4C\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42",
        "",
        "\x91\x9D\x89\xC1\x82\xB5\x82\xBD\x82\xE0\x82\xCC",
        "",
        "\x81\x40\x81\x40"
        "C:\\Windows\\ \xCC\xAB\xD9\xC0\xDE\xB0 \x93\xE0",
        "\x81\x40    \x81\x40\x81\x40  \x91\x9D\x89\xC1\x82\xB5\x82\xBD\x82\xE0\x82\xCC\x82\xCD"
        "\x97\x4C\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42",
        "",
        "\x81\x40\x81\x40"
        "C:\\Windows\\System\\ \xCC\xAB\xD9\xC0\xDE\xB0 \x93\xE0",
        "\x81\x40\x81\x40      \x81\x40\x91\x9D\x89\xC1\x82\xB5\x82\xBD\x82\xE0\x82\xCC\x82\xCD"
        "\x97\x4C\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42",
        "",
        "                                                         \x88\xC8\x8F\xE3",
        // This drive has no System folder: "ﾌｫﾙﾀﾞ C:\Windows\System がありません。
        // 中身のないﾌｫﾙﾀﾞとして扱います。"
        "\xCC\xAB\xD9\xC0\xDE C:\\Windows\\System \x82\xAA\x82\xA0\x82\xE8\x82\xDC\x82\xB9"
        "\x82\xF1\x81\x42\x92\x86\x90g\x82\xCC\x82\xC8\x82\xA2\xCC\xAB\xD9\xC0\xDE\x82\xC6"
        "\x82\xB5\x82\xC4\x88\xB5\x82\xA2\x82\xDC\x82\xB7\x81\x42",
    };
    EXPECT_EQ(MemoLines(), report);
}

}  // namespace
