// What the code lenses "Run" and "Run cases" keep: the settings of a run,
// the title each lens shows after its last run, and the runs themselves.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "lsp/child_runs.h"

struct lens_titles {
  std::int64_t version = -1;  // of the document the run took
  std::string run;            // empty: not run at that version
  std::string cases;
};

struct runs_state {
  // Only kel-lsp itself starts programs; a server in another harness (the
  // fuzzer) does not.
  bool allowed = false;
  // kel.kelrun: the kelrun to run; empty: the one beside kel-lsp, else
  // the first in PATH.
  std::string kelrun;
  int seconds = 10;                  // kel.runSeconds: how long a run may take
  std::atomic<bool> refresh{false};  // the client takes workspace/codeLens/refresh
  // Sends a request to the client, which the server takes no answer of.
  std::function<void(const std::string& method)> ask;

  // Runs a command asked for, started once its answer is sent, so that
  // the client hears the answer before anything the run tells: taken on
  // the request loop only.
  std::vector<std::function<void()>> after_answer;

  std::mutex mutex;  // over titles, which the runs' threads write
  std::map<std::string, lens_titles> titles;
  child_runs children;  // last: its threads end before what they use goes
};
