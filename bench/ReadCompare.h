// The figure of what the user waits for on Compare, as a table of its own.
#pragma once

#include <vector>

#include "BenchDrive.h"

namespace bench {

// Prints, for each size (entries in both folders together), the snapshot file's read and
// the comparison against diff of the two listings, `runs` runs each.
void PrintReadCompareTable(const BenchDrive &drive, const std::vector<int> &sizes, int runs);

}  // namespace bench
