#include "grading/child_ending.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

void end_with_parent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The parent may have ended between the fork and the request.
  if (getppid() != parent) _exit(1);
}
