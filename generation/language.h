// Which language a compiler reads, as its grammar says: the full one (a
// header and procedures: kelc, kelc-proc) or kelc-basic's. The programs
// made for a compiler differ only by it.
#pragma once

#include "driver/driver.h"

// True when the compiler's grammar has procedures (and so the in/out
// header and calls); asked of the productions, not of the name.
bool has_procedures(const compiler& chosen);
