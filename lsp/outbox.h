// The server's output: messages are queued and written to a descriptor by
// a thread of their own, so that the server goes on reading and answering
// while a client is slow to read what it was sent. Nothing is dropped; a
// client that never reads makes the queue grow.
#pragma once

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

class outbox {
 public:
  explicit outbox(int descriptor);
  // Writes out what is queued, then stops the thread.
  ~outbox();
  outbox(const outbox&) = delete;
  outbox& operator=(const outbox&) = delete;

  // Queues one framed message.
  void post(std::string bytes);

 private:
  void run();

  int descriptor_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::string> queue_;
  bool closing_ = false;
  std::thread writer_;
};
