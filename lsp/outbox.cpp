#include "lsp/outbox.h"

#include <unistd.h>

#include <cerrno>

namespace {

// False once the descriptor takes nothing more (the client went away):
// the rest is thrown away, as there is no one left to read it.
bool write_all(int descriptor, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t wrote = ::write(descriptor, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
  }
  return true;
}

}  // namespace

outbox::outbox(int descriptor) : descriptor_(descriptor), writer_([this] { run(); }) {}

outbox::~outbox() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    closing_ = true;
  }
  ready_.notify_one();
  writer_.join();
}

void outbox::post(std::string bytes) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    queue_.push_back(std::move(bytes));
  }
  ready_.notify_one();
}

void outbox::run() {
  bool open = true;
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return closing_ || !queue_.empty(); });
    if (queue_.empty()) return;  // closing, and all is written
    std::string next = std::move(queue_.front());
    queue_.pop_front();
    lock.unlock();
    if (open) open = write_all(descriptor_, next);
  }
}
