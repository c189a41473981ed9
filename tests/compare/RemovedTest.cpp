// What was removed since the snapshot (ReportRemoved): the entries of each previous
// section that the same section of the current scan lacks, in the snapshot's order, as
// an added entry's line (pad limit 20) with the previous stamp, under its heading.
#include <gtest/gtest.h>

#include <ostream>

#include "CompareFixture.h"
#include "compare/Compare.h"

namespace {

using compare_test::CompareFixture;
using compare_test::Entry;
using Lines = std::vector<std::string>;

// The heading "削除されたもの" between empty lines, and the line where nothing was removed.
const Lines Heading = {"", "\x8D\xED\x8F\x9C\x82\xB3\x82\xEA\x82\xBD\x82\xE0\x82\xCC", ""};
const std::string NoneRemoved =
    "\x81\x40\x81\x40\x81\x40\x81\x40\x8D\xED\x8F\x9C\x82\xB3\x82\xEA\x82\xBD\x82\xE0\x82\xCC"
    "\x82\xCD\x97\x4C\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81\x42";

struct RemovedCase {
    const char *name;
    std::vector<Entry> previous;  // as loaded: PrevCount is its size
    std::vector<Entry> current;
    Lines expected;  // after the heading
    int count;
};

void PrintTo(const RemovedCase &t, std::ostream *os) { *os << t.name; }

const RemovedCase Cases[] = {
    {"PadLimitOrderAndPreviousStamp",
     {{"C:\\Windows\\Zeta.dll", "97/04/28 10:00:00"},
      {"C:\\Windows\\A", "96/01/02 3:04:05"},
      {"C:\\Windows\\Keep.dll", "97/01/01"},
      {"C:\\Windows\\A_name_of_thirty_bytes_or_more.dll", "97/02/03 4:05:06"},
      {"*", "*"},
      {"*", "*"}},
     {{"C:\\Windows\\Keep.dll", "97/05/03 9:00:00"}, {"*", "*"}, {"*", "*"}},
     {"       C:\\Windows\\Zeta.dll                  97/04/28 10:00:00",
      "       C:\\Windows\\A                      96/01/02 3:04:05",
      "       C:\\Windows\\A_name_of_thirty_bytes_or_more.dll  97/02/03 4:05:06"},
     3},
    // Each section against its own: a name the Windows folder still has is removed from
    // the System folder all the same.
    {"EachSectionAgainstItsOwn",
     {{"C:\\Windows\\Same.dll", "97/01/01"},
      {"*", "*"},
      {"C:\\Windows\\Same.dll", "97/01/01"},
      {"C:\\Windows\\System\\Gone.drv", "95/07/14 9:30:00"},
      {"*", "*"}},
     {{"C:\\Windows\\Same.dll", "97/01/01"}, {"*", "*"}, {"*", "*"}},
     {"       C:\\Windows\\Same.dll                  97/01/01",
      "       C:\\Windows\\System\\Gone.drv           95/07/14 9:30:00"},
     2},
    // A snapshot whose loaded slots end before the first end mark: its System section is
    // taken as empty, as the comparison takes it.
    {"SectionsEndWithTheLoadedSlots",
     {{"C:\\Windows\\Old.ini", "96/05/05 5:05:05"}},
     {{"*", "*"}, {"C:\\Windows\\System\\Old.ini", "97/01/01"}, {"*", "*"}},
     {"       C:\\Windows\\Old.ini                   96/05/05 5:05:05"},
     1},
    {"NothingRemoved",
     {{"C:\\Windows\\Keep.dll", "97/01/01"}, {"*", "*"}, {"*", "*"}},
     {{"C:\\Windows\\Keep.dll", "97/05/03 9:00:00"},
      {"C:\\Windows\\New.dll", "97/05/03"},
      {"*", "*"},
      {"*", "*"}},
     {NoneRemoved},
     0},
};

class Removed : public CompareFixture, public ::testing::WithParamInterface<RemovedCase> {};

TEST_P(Removed, ListsThePreviousEntriesTheScanLacks) {
    const RemovedCase &t = GetParam();
    SetPrevious(t.previous);
    SetCurrent(t.current);
    TStringList report;
    EXPECT_EQ(ReportRemoved(&report), t.count);
    Lines lines;
    for (int i = 0; i < report.Count(); ++i) lines.push_back(std::string(report[i].Bytes()));
    Lines expected = Heading;
    expected.insert(expected.end(), t.expected.begin(), t.expected.end());
    EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Removed, ::testing::ValuesIn(Cases),
                         [](const auto &param) { return std::string(param.param.name); });

}  // namespace
