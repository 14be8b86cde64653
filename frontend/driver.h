// What each program supplies to the shared main.
#pragma once

// Chooses the program's parse tables and translation actions.
void setup_compiler();
