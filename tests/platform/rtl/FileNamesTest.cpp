// The names a folder is listed by, held against Wine 8 (FindFirstFileW under LANG=ja_JP.UTF-8,
// code page 932): how it reads a host's bytes, its short names and its order, written out
// as Wine gave them. Where the listing departs from Wine on purpose, the case says why.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl/FileNames.hpp"

namespace {

using FileNames::HostName;

std::string Units(const std::u16string &s) {
    std::string out;
    char buf[8];
    for (char16_t c : s) {
        std::snprintf(buf, sizeof buf, out.empty() ? "%04X" : " %04X", static_cast<unsigned>(c));
        out += buf;
    }
    return out;
}

TEST(FileNamesRead, HostBytesReadAsWineReadsThem) {
    struct Case {
        const char *bytes;
        std::u16string wide;
        bool lost;
    } cases[] = {
        {"caf\xC3\xA9.dll", u"caf\u00E9.dll", false},
        {"\xF0\x9F\x98\x80.txt", u"\U0001F600.txt", false},  // a surrogate pair
        {"v\xEF\xBF\xBE", u"v\uFFFE", false},
        {"u\xF4\x8F\xBF\xBF", u"u\U0010FFFF", false},
        {"\xC2\x80.txt", u"\u0080.txt", false},
        {"bad\xE3\x81.txt", u"bad\uFFFD.txt", true},  // cut short by "."
        {"bad\xFF\xFE.txt", u"bad\uFFFD\uFFFD.txt", true},
        {"x\xF0\x9F"
         "ab",
         u"x\uFFFDab", true},
        {"\xE3\x81\xE3\x82", u"\uFFFD\uFFFD", true},
        {"w\xF0\x9F\x98\x80\x80", u"w\U0001F600\uFFFD", true},
        // Overlong forms and surrogates: one U+FFFD for what was taken before the fault.
        {"\xE0\x80.txt", u"\uFFFD.txt", true},
        {"\xF0\x80\x80.txt", u"\uFFFD\uFFFD.txt", true},
        {"\xC1\xBF.txt", u"\uFFFD\uFFFD.txt", true},
        {"\xED\xA0\x80.txt", u"\uFFFD\uFFFD.txt", true},
        {"\xF4\x90\x80\x80.txt", u"\uFFFD\uFFFD\uFFFD.txt", true},  // beyond U+10FFFF
        // Cut short by the end of the name: one U+FFFD takes the rest, "a" included.
        {"y\xE3\x81", u"y\uFFFD", true},
        {"t\xF3\xA0\x80", u"t\uFFFD", true},
        {"\xE3"
         "a",
         u"\uFFFD", true},
    };
    for (const Case &k : cases) {
        HostName name = FileNames::FromUtf8(k.bytes);
        EXPECT_EQ(Units(name.wide), Units(k.wide)) << k.bytes;
        EXPECT_EQ(name.bytes, k.bytes);
        EXPECT_EQ(!name.distinct.empty(), k.lost) << k.bytes;
    }
    // What Wine reads alike stays apart: each byte that is no character is a unit of its own.
    EXPECT_EQ(Units(FileNames::FromUtf8("bad\xE3\x81.txt").distinct),
              "0062 0061 0064 DCE3 DC81 002E 0074 0078 0074");
    EXPECT_EQ(Units(FileNames::FromUtf8("\xE3"
                                        "a")
                        .distinct),
              "DCE3 0061");
}

TEST(FileNamesShort, WinesShortNamesOverWindowsCaseTable) {
    struct Case {
        std::u16string wide;
        const char *shortName;
    } cases[] = {
        {u"caf\u00E9.dll", "CAF_~TTK.DLL"},
        {u"caf\u00E8.dll", "CAF_~XTK.DLL"},
        {u"minus\u2212.txt", "MINU~201.TXT"},
        {u"minus\uFF0D.txt", "MINU~GKF.TXT"},
        {u"a*b.txt", "A_B~~Y0Z.TXT"},
        {u"a b", "A_B~~GOE"},
        {u"abcdefghi", "ABCD~GDH"},
        {u"ab.cdefgh", "AB~~~QLU.CDE"},
        {u"ab|c.d", "AB_C~YUP.D"},
        {u"Report \"1\".Text", "REPO~DC5.TEX"},
        {u"long name here.txt", "LONG~BZZ.TXT"},
        {u"[br.txt", "_BR~~AWU.TXT"},
        {u"a\u00A5b.dll", "A_B~~UEM.DLL"},
        {u"trailing ", "TRAI~A5W"},
        {u"what?", "WHAT~QG4"},
        // A "." of the base becomes "_"; the extension starts after the last "." that is
        // neither the first unit nor the last.
        {u"..x", "_~~~~WV4.X"},
        {u".hid?den", "_HID~1UE"},
        {u".profile", "_PRO~SFW"},
        {u"a.b.c*", "A_B~~KEU.C_"},
        {u"aa..txt", "AA_~~IAW.TXT"},
        {u"x.", "X_~~~YLR"},
        // The hash folds with Windows' lower case: names that differ in case alone share one
        // (Ā/ā, Ÿ/ÿ); ı, ſ, µ and İ have no other case there.
        {u"\u0100.txt", "_~~~~RDR.TXT"},
        {u"\u0101.txt", "_~~~~RDR.TXT"},
        {u"\u0178.txt", "_~~~~PNP.TXT"},
        {u"\u00FF.txt", "_~~~~PNP.TXT"},
        {u"\u0131.txt", "_~~~~RLT.TXT"},
        {u"\u017F.txt", "_~~~~JNX.TXT"},
        {u"\u00B5.txt", "_~~~~HJL.TXT"},
        {u"\u0130.txt", "_~~~~VLT.TXT"},
        {u"\u00DF.txt", "_~~~~PNN.TXT"},
        {u"x\u0101"
         u"0",
         "X_0~~TCJ"},
        {u"x\u0100"
         u"1",
         "X_1~~RCA"},
        // One "_" for each UTF-16 unit: two for a surrogate pair.
        {u"\U0001F600.txt", "__~~~Y1E.TXT"},
        {u"z\U0001F600", "Z__~~VC5"},
        {u"z\uFF76", "Z_~~~XHZ"},
        {u"\uFF76.txt", "_~~~~EW4.TXT"},
        {u"\uFF76\uFF80.txt", "__~~~0UL.TXT"},
        {u"\u8868\u793A.dll", "__~~~CCY.DLL"},
        {u"\u8868*\u793A.dll", "___~~PYX.DLL"},
        {u"\u0080.txt", "_~~~~TDJ.TXT"},
        {u"\u2016.txt", "_~~~~JZB.TXT"},
        {u"\u301C.txt", "_~~~~BVA.TXT"},
        // Wine's reading of bad\xE3\x81.txt, as a Win32 host under Wine sees it.
        {u"bad\uFFFD.txt", "BAD_~33A.TXT"},
        // Departures: ":" and control characters become "_" too, so that no listed name
        // breaks a path or a line (Wine keeps ":" and makes no short name for a tab).
        {u"x:y", "X_Y~~R2X"},
        {u"tab\there.dll", "TAB_~M5T.DLL"},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(FileNames::ShortName(HostName{k.wide, {}, {}}), k.shortName) << Units(k.wide);
    }
    // A host name that is not UTF-8 hashes the bytes Wine reads as U+FFFD, so that its short
    // name is its own (Wine gives all three BAD_~33A.TXT).
    struct Lost {
        const char *bytes;
        const char *shortName;
    } lost[] = {
        {"bad\xE3\x81.txt", "BAD_~CJX.TXT"},
        {"bad\xE3\x82.txt", "BAD_~OJW.TXT"},
        {"bad\xFF.txt", "BAD_~ZMR.TXT"},
        {"bad\xFF\xFE.txt", "BAD_~PUI.TXT"},
    };
    for (const Lost &k : lost) {
        EXPECT_EQ(FileNames::ShortName(FileNames::FromUtf8(k.bytes)), k.shortName) << k.bytes;
    }
}

TEST(FileNamesHeld, OnlyNamesTheCodePageHoldsExactlyAndWindowsCanHold) {
    struct Case {
        const char *bytes;
        bool held;
        const char *cp932;  // the listed bytes of a held name
    } cases[] = {
        {"Kernel32.dll", true, "Kernel32.dll"},
        {"\xE8\xA1\xA8\xE7\xA4\xBA.dll", true, "\x95\x5C\x8E\xA6.dll"},  // 表示.dll
        {"\xEF\xBD\xB6.txt", true, "\xB6.txt"},                          // ｶ.txt, half-width
        {"long name here.txt", true, "long name here.txt"},
        {"[br.txt", true, "[br.txt"},
        {" lead", true, " lead"},
        // Not in the code page at all: no best fit (é is no "e").
        {"caf\xC3\xA9.dll", false, ""},
        {"\xF0\x9F\x98\x80.txt", false, ""},
        // glibc maps these one way onto the bytes of others: − (U+2212) onto －'s 81 7C,
        // ‖ onto ∥'s 81 61, 〜 onto ～'s 81 60, — onto ―'s 81 5C, ¬ onto ￢'s 81 CA.
        {"minus\xE2\x88\x92.txt", false, ""},
        {"minus\xEF\xBC\x8D.txt", true, "minus\x81\x7C.txt"},
        {"\xE2\x80\x96.txt", false, ""},
        {"\xE2\x88\xA5.txt", true, "\x81\x61.txt"},
        {"\xE3\x80\x9C.txt", false, ""},
        {"\xEF\xBD\x9E.txt", true, "\x81\x60.txt"},
        {"\xE2\x80\x94.txt", false, ""},
        {"\xE2\x80\x95.txt", true, "\x81\x5C.txt"},
        {"\xC2\xAC.txt", false, ""},
        {"\xEF\xBF\xA2.txt", true, "\x81\xCA.txt"},
        {"a\xC2\xA5"
         "b.dll",
         false, ""},                  // ¥ would come back as "\"
        {"\xC2\x80.txt", false, ""},  // U+0080: Windows keeps it, glibc does not
        // Names Windows cannot hold.
        {"a*b.txt", false, ""},
        {"x:y", false, ""},
        {"tab\there.dll", false, ""},
        {"trailing ", false, ""},
        {"x.", false, ""},
        // Not UTF-8: what the host holds is not what Windows reads.
        {"bad\xE3\x81.txt", false, ""},
        {"\xEF\xBF\xBD.txt", false, ""},  // a real U+FFFD: not in the code page
    };
    for (const Case &k : cases) {
        std::string cp932 = "unchanged";
        EXPECT_EQ(FileNames::IsHeld(FileNames::FromUtf8(k.bytes), &cp932), k.held) << k.bytes;
        EXPECT_EQ(cp932, k.held ? k.cp932 : "unchanged") << k.bytes;
    }
}

struct Row {
    const char *host;    // the host's bytes
    const char *listed;  // the listed bytes, code page 932
};

// The folder named from `rows` given in the order `input` (indexes into rows); the rows
// in listing order with their listed names.
std::vector<std::string> ListFolder(const std::vector<Row> &rows,
                                    const std::vector<std::size_t> &input) {
    std::vector<HostName> entries;
    for (std::size_t i : input) entries.push_back(FileNames::FromUtf8(rows[i].host));
    FileNames::Folder folder = FileNames::NameFolder(entries);
    std::vector<std::string> out;
    for (std::size_t i : folder.order) {
        out.push_back(entries[i].bytes + " -> " + std::string(folder.listed[i].name.Bytes()));
    }
    return out;
}

std::vector<std::string> Expected(const std::vector<Row> &rows) {
    std::vector<std::string> out;
    for (const Row &r : rows) out.push_back(std::string(r.host) + " -> " + r.listed);
    return out;
}

// Every order of the host's report gives the same listing: the folder's names decide it.
void ExpectListing(const std::vector<Row> &rows) {
    std::vector<std::size_t> input(rows.size());
    for (std::size_t i = 0; i < input.size(); ++i) input[i] = i;
    EXPECT_EQ(ListFolder(rows, input), Expected(rows));
    std::reverse(input.begin(), input.end());
    EXPECT_EQ(ListFolder(rows, input), Expected(rows));
    std::rotate(input.begin(), input.begin() + static_cast<long>(input.size() / 3), input.end());
    EXPECT_EQ(ListFolder(rows, input), Expected(rows));
}

// Wine's folder of odd names, in Wine's order: upper case by Windows' table over UTF-16
// units, ties by the units (ABC < Abc < abc, Ā < ā, ÿ 00FF < Ÿ 0178); ÿ sorts where Ÿ does,
// µ stays at 00B5; the emoji's surrogates (D83D) before ｶ (FF76); a prefix before its
// extensions (ｶ. before ｶﾀ).
TEST(FileNamesFolder, WinesOrderAndShortNamesWithClashesResolved) {
    ExpectListing({
        {"ABC.txt", "ABC.txt"},
        {"Abc.txt", "Abc.txt"},
        {"abc.txt", "abc.txt"},
        {"ABD.TXT", "ABD.TXT"},
        {"abd.txt", "abd.txt"},
        {"bad\xFF\xFE.txt", "BAD_~PUI.TXT"},  // Wine: BAD_~LNA.TXT, from U+FFFD
        {"I.txt", "I.txt"},
        {"linkdir", "linkdir"},
        {"linkfile.txt", "linkfile.txt"},
        {"long name here.txt", "long name here.txt"},  // held: Wine's LONG~BZZ.TXT unused
        {"realdir", "realdir"},
        {"zeta.txt", "zeta.txt"},
        {"[br.txt", "[br.txt"},
        {"_under.txt", "_under.txt"},
        {"\xC2\xB5.txt", "_~~~~HJL.TXT"},          // µ
        {"\xC4\x80.txt", "_~~~~RDR.TXT"},          // Ā
        {"\xC4\x81.txt", "_~~~~RDS.TXT"},          // ā: Wine gives it Ā's _~~~~RDR.TXT too
        {"\xC4\xB1.txt", "_~~~~RLT.TXT"},          // ı
        {"\xC3\xBF.txt", "_~~~~PNP.TXT"},          // ÿ
        {"\xC5\xB8.txt", "_~~~~PNQ.TXT"},          // Ÿ: Wine gives it ÿ's _~~~~PNP.TXT too
        {"\xC5\xBF.txt", "_~~~~JNX.TXT"},          // ſ
        {"\xF0\x9F\x98\x80.txt", "__~~~Y1E.TXT"},  // 😀
        {"\xEF\xBD\xB6.txt", "\xB6.txt"},          // ｶ
        {"\xEF\xBD\xB6\xEF\xBE\x80.txt", "\xB6\xC0.txt"},  // ｶﾀ
    });
}

TEST(FileNamesFolder, NamesThatWouldClashGetTheirOwn) {
    // Wine's order of the second probe's names: xā0 before xĀ1 (both fold to xĀ), z😀
    // before zｶ (units, not code points); the names Wine reads alike in the order of
    // their bytes.
    ExpectListing({
        {"bad\xE3\x81.txt", "BAD_~CJX.TXT"},
        {"bad\xE3\x82.txt", "BAD_~OJW.TXT"},
        {"bad\xFF.txt", "BAD_~ZMR.TXT"},
        {"caf\xC3\xA8.dll", "CAF_~XTK.DLL"},  // cafè
        {"caf\xC3\xA9.dll", "CAF_~TTK.DLL"},  // café
        {"minus\xE2\x88\x92.txt", "MINU~201.TXT"},
        {"minus\xEF\xBC\x8D.txt", "minus\x81\x7C.txt"},
        {"x\xC4\x81"
         "0",
         "X_0~~TCJ"},
        {"x\xC4\x80"
         "1",
         "X_1~~RCA"},
        {"z\xF0\x9F\x98\x80", "Z__~~VC5"},
        {"z\xEF\xBD\xB6", "z\xB6"},
    });
    // A long name that is a short name already, without regard to case, keeps it: the
    // entry that would share it takes the next hash, even when it comes first.
    ExpectListing({
        {"_~~~~rdr.txt", "_~~~~rdr.txt"},
        {"_~~~~RDS.TXT", "_~~~~RDS.TXT"},
        {"\xC4\x80.txt", "_~~~~RDT.TXT"},  // Ā: RDR and RDS are taken
        {"\xC4\x81.txt", "_~~~~RDU.TXT"},  // ā
    });
}

TEST(FileNamesCase, WindowsTableForComparisonsAndPatterns) {
    EXPECT_EQ(Units(FileNames::UpperCase(u"a\u00FF\u0101\u0131\u017F\u00B5\u00DF\uFF41z")),
              "0041 0178 0100 0131 017F 00B5 00DF FF21 005A");

    struct Case {
        std::u16string name;
        std::u16string pattern;
        bool match;
    } cases[] = {
        {u"README", u"*.*", true},
        {u"README", u"*", true},
        {u"a.dll", u"*.DLL", true},
        {u"a.dll", u"?.dll", true},
        {u"ab.dll", u"?.dll", false},
        {u"czenkai.txt", u"CZENKAI.TXT", true},
        {u"czenkai.bak", u"czenkai.txt", false},
        {u"a.b.c", u"*.c", true},
        {u"abc", u"a*c*", true},
        {u"", u"*", true},
        {u"a*b.txt", u"a*b.txt", true},
        {u"axxb.txt", u"a*b.txt", true},
        {u"\u00FF.txt", u"\u0178.TXT", true},  // ÿ and Ÿ are one letter here
        {u"\u0101.txt", u"\u0100*", true},
        {u"\u0131.txt", u"I.txt", false},  // ı has no upper case here
        {u"\u00B5", u"\u039C", false},     // nor µ
        {u"\uFF41.txt", u"\uFF21.TXT", true},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(FileNames::MatchesPattern(k.name, k.pattern), k.match)
            << Units(k.name) << " / " << Units(k.pattern);
    }
}

}  // namespace
