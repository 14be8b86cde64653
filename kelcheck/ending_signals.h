// Ended by SIGINT, SIGTERM or SIGHUP, kelcheck ends its candidates' runs
// with it (their process groups, in sessions of their own, would go on
// without it) and removes its temporary folder, then ends as the signal
// asks. The signals are blocked in every thread and taken by one thread
// of their own, where ordinary code may run.
#pragma once

#include <string>

// Called first in main, before any other thread is started.
void watch_ending_signals();

// The temporary folder to remove on such a signal; empty: none.
void remove_on_ending(const std::string& folder);
