// The server's output: messages are queued and written to a descriptor by
// a thread of their own, so that the server goes on reading and answering
// while a client is slow to read what it was sent.
//
// What waits is bounded. Once over a MiB waits, a document's diagnostics
// supersede those of the same document still waiting (the client would
// show them only to replace them); below that, every message goes out, so
// that a client reading as it should sees each version's diagnostics. Past `limit` bytes waiting, the client is taken
// to be gone: the outbox says so on standard error and ends the process. And when the outbox closes, it writes what
// waits only while the client reads: once nothing could be written for a second, the rest is dropped.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <list>
#include <map>
#include <mutex>
#include <string>
#include <thread>

class outbox {
 public:
  outbox(int descriptor, std::size_t limit);
  // Writes out what is queued while the client reads it, then stops the
  // thread.
  ~outbox();
  outbox(const outbox&) = delete;
  outbox& operator=(const outbox&) = delete;

  // Queues one framed message; `superseding` names the document whose
  // diagnostics it is (empty for any other message).
  void post(std::string bytes, const std::string& superseding = {});

 private:
  struct waiting {
    std::string bytes;
    std::string document;
  };

  void run();
  bool write_all(const std::string& bytes);

  int descriptor_;
  std::size_t limit_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::condition_variable written_;
  std::list<waiting> queue_;
  std::map<std::string, std::list<waiting>::iterator, std::less<>> diagnostics_;  // the waiting ones, by document
  std::size_t queued_bytes_ = 0;
  bool writing_ = false;
  bool closing_ = false;
  bool abandoned_ = false;                          // stop writing, at the next chance
  std::chrono::steady_clock::time_point progress_;  // when a write last went through
  std::thread writer_;
};
