/*
 * Checks that kelc turns a minimal one-assignment source into exactly the expected text.
 */
#include "tests/e2e/e2e_case.h"

namespace {

const e2e_case cases[] = {
    {"minimal", "kelc", "in/out x; x := 1.", "\tCALL aGamma 1 0\n\tJMP 0\naGamma:\n\tLIT 1\n\tSTO 1 1\n\tRET\n", "", 0},
};

}  // namespace

E2E_CASES(Smoke, cases);
