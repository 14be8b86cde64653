#include "lsp/outbox.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

namespace {

// A write of at most this much goes through at once whenever the
// descriptor is ready (a pipe then has room for it), so that the writer
// never blocks where it cannot see that it is to stop.
constexpr std::size_t piece = 4096;
constexpr int poll_milliseconds = 100;
constexpr auto patience = std::chrono::seconds(1);
// A client this far behind is not reading as fast as it is sent
// diagnostics: it is sent only the latest of each document.
constexpr std::size_t behind = std::size_t{1} << 20;

}  // namespace

outbox::outbox(int descriptor, std::size_t limit)
    : descriptor_(descriptor), limit_(limit), progress_(std::chrono::steady_clock::now()), writer_([this] { run(); }) {}

outbox::~outbox() {
  std::unique_lock<std::mutex> lock(mutex_);
  closing_ = true;
  progress_ = std::chrono::steady_clock::now();
  ready_.notify_one();
  // Waits while the client reads; a second without progress is the end.
  while (!queue_.empty() || writing_) {
    if (written_.wait_until(lock, progress_ + patience) == std::cv_status::timeout &&
        std::chrono::steady_clock::now() >= progress_ + patience)
      break;
  }
  abandoned_ = true;
  lock.unlock();
  ready_.notify_one();
  writer_.join();
}

void outbox::post(std::string bytes, const std::string& superseding) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!superseding.empty() && queued_bytes_ > behind) {
      auto earlier = diagnostics_.find(superseding);
      if (earlier != diagnostics_.end()) {
        queued_bytes_ -= earlier->second->bytes.size();
        queue_.erase(earlier->second);
        diagnostics_.erase(earlier);
      }
    }
    queued_bytes_ += bytes.size();
    if (queued_bytes_ > limit_) {
      std::fprintf(stderr, "kel-lsp: the client has left over %zu MiB of answers unread: ending\n", limit_ >> 20);
      std::fflush(stderr);
      std::_Exit(1);  // the writer may be blocked on the client: no thread is joined
    }
    queue_.push_back({std::move(bytes), superseding});
    if (!superseding.empty()) diagnostics_[superseding] = std::prev(queue_.end());
  }
  ready_.notify_one();
}

// False once the descriptor takes nothing more (the client went away) or
// the outbox gave up waiting for the client.
bool outbox::write_all(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (abandoned_) return false;
    }
    pollfd room{descriptor_, POLLOUT, 0};
    int ready = ::poll(&room, 1, poll_milliseconds);
    if (ready < 0 && errno != EINTR) return false;
    if (ready <= 0) continue;
    if ((room.revents & POLLOUT) == 0) return false;  // an error or the other end closed
    ssize_t wrote = ::write(descriptor_, bytes.data() + done, std::min(piece, bytes.size() - done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<std::size_t>(wrote);
    std::lock_guard<std::mutex> lock(mutex_);
    progress_ = std::chrono::steady_clock::now();
  }
  return true;
}

void outbox::run() {
  bool open = true;
  for (;;) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return closing_ || abandoned_ || !queue_.empty(); });
    if (abandoned_ || (queue_.empty() && closing_)) return;
    waiting next = std::move(queue_.front());
    queue_.pop_front();
    if (!next.document.empty()) diagnostics_.erase(next.document);
    queued_bytes_ -= next.bytes.size();
    writing_ = true;
    lock.unlock();
    if (open) open = write_all(next.bytes);
    lock.lock();
    writing_ = false;
    progress_ = std::chrono::steady_clock::now();
    written_.notify_all();
  }
}
