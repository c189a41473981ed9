// <windows.h> for the widget set. Include it after the platform's headers: its macros
// for the character sets (SHIFTJIS_CHARSET and the rest) would otherwise replace the
// platform's names of them. MessageBox is the widget set's own name.
#pragma once

#include <windows.h>

#undef MessageBox
