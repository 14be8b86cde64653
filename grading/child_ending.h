// The children of kelrun --test end with kelrun: a supervisor that ends
// kelrun with SIGTERM, a closed terminal's SIGHUP, a SIGINT sent to kelrun
// alone (or a SIGKILL) must not leave them running at full speed until
// their step limit. Each child asks the kernel for SIGKILL when its parent
// ends, so a compile's child ends with the test's child, and that one with
// kelrun.
#pragma once

#include <sys/types.h>

// Called in a child just after fork; `parent` is the pid of the process
// that forked it. Ends the child at once if the parent has ended already.
void end_with_parent(pid_t parent);
