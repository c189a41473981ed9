// The comparison as it was first built: each current entry compared with the previous
// section by a walk over it, bounded at the loaded slots. The comparison in use must
// report what these report, byte for byte, and leave the run state as they leave it.
#pragma once

#include "platform/rtl/Classes.hpp"

namespace reference {

void FindRewritten(TStrings *report);
void FindAdded(TStrings *report);
void CompareAndReport(TStrings *report);

}  // namespace reference
