#include "grading/bounded_compile.h"

#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <memory>

#include "describe/compile_listener.h"

namespace {

// The messages as they come, in memory the signal handler may read: the
// bytes before `size` are written before it grows, and never again.
class kept_diagnostics : public compile_listener {
 public:
  kept_diagnostics() : bytes_(new char[kept_messages]) {}
  void diagnostic(std::string_view text, const ::diagnostic& /*made*/) override {
    any_ = true;
    std::size_t room = kept_messages - static_cast<std::size_t>(size_);
    std::size_t kept = std::min(text.size(), room);
    std::memcpy(bytes_.get() + size_, text.data(), kept);
    std::atomic_signal_fence(std::memory_order_release);  // the bytes, then their count
    size_ = static_cast<std::sig_atomic_t>(size_ + static_cast<std::sig_atomic_t>(kept));
    if (kept < text.size()) cut_ = 1;
  }
  bool write(const prepared_answer& answer, int fd) const noexcept {
    auto size = static_cast<std::size_t>(size_);
    std::atomic_signal_fence(std::memory_order_acquire);
    return answer.write(fd, bytes_.get(), size, cut_ != 0);
  }
  void move_into(bounded_compile& result) const {
    result.diagnostics = any_;
    result.messages.assign(bytes_.get(), static_cast<std::size_t>(size_));
    result.messages_cut = cut_ != 0;
  }

 private:
  std::unique_ptr<char[]> bytes_;
  volatile std::sig_atomic_t size_ = 0;
  volatile std::sig_atomic_t cut_ = 0;
  bool any_ = false;
};
static_assert(kept_messages <= SIG_ATOMIC_MAX, "a sig_atomic_t holds the size of the kept messages");

// What the handler writes, and where; set while a compile runs.
struct ending_answer {
  const kept_diagnostics* messages;
  const compile_endings* endings;
  int fd;
};
const ending_answer* volatile pending = nullptr;

const prepared_answer* answer_for(const compile_endings& endings, int signal) {
  if (signal == SIGALRM) return &endings.timed_out;
  for (std::size_t i = 0; i < std::size(fault_signals) && i < endings.by_fault.size(); ++i)
    if (fault_signals[i] == signal) return &endings.by_fault[i];
  return nullptr;
}

void on_ending(int signal) {
  const ending_answer* a = pending;
  const prepared_answer* answer = a == nullptr ? nullptr : answer_for(*a->endings, signal);
  if (answer == nullptr) return;
  // The process ends by the system call itself, not by _exit: a sanitizer's
  // _exit checks for leaks first, which takes the allocator's lock, and the
  // signal may have come inside an allocation that holds it.
  syscall(SYS_exit_group, a->messages->write(*answer, a->fd) ? 0 : 1);
}

// The alarm and the handlers set for the time of a compile, and taken back
// however the compile ends. The handlers run on a stack of their own: a
// fault may be a stack that overflowed.
class compile_guard {
 public:
  explicit compile_guard(const ending_answer& answer) : stack_(new char[stack_size]) {
    pending = &answer;
    stack_t stack{};
    stack.ss_sp = stack_.get();
    stack.ss_size = stack_size;
    sigaltstack(&stack, &previous_stack_);
    struct sigaction action {};
    action.sa_handler = on_ending;
    action.sa_flags = SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // The alarm's handler comes last and goes first: while it is there,
    // so are the others.
    for (std::size_t i = 0; i < std::size(fault_signals); ++i) sigaction(fault_signals[i], &action, &previous_[i + 1]);
    sigaction(SIGALRM, &action, &previous_[0]);
    alarm(compile_time_limit);
  }
  ~compile_guard() {
    alarm(0);
    sigaction(SIGALRM, &previous_[0], nullptr);
    for (std::size_t i = 0; i < std::size(fault_signals); ++i) sigaction(fault_signals[i], &previous_[i + 1], nullptr);
    pending = nullptr;
    sigaltstack(&previous_stack_, nullptr);
  }
  compile_guard(const compile_guard&) = delete;
  compile_guard& operator=(const compile_guard&) = delete;

 private:
  static constexpr std::size_t stack_size = 64 << 10;
  std::unique_ptr<char[]> stack_;
  stack_t previous_stack_{};
  struct sigaction previous_[1 + std::size(fault_signals)]{};
};

// Hears the compile for as long as it lives.
class listening {
 public:
  explicit listening(compile_listener& listener) { listen_to_compile(&listener); }
  ~listening() { listen_to_compile(nullptr); }
  listening(const listening&) = delete;
  listening& operator=(const listening&) = delete;
};

}  // namespace

bounded_compile compile_within_limits(const compiler& chosen, std::string_view source, const compile_endings& endings,
                                      int answer_fd) {
  kept_diagnostics messages;
  ending_answer answer{&messages, &endings, answer_fd};
  bounded_compile result;
  {
    listening heard(messages);
    compile_guard limit(answer);
    result.compiled = describe(chosen, source, diagnostics_kept::none);
  }
  messages.move_into(result);
  return result;
}
