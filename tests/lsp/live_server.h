// kel-lsp run as an editor runs it: input written when the test chooses,
// in pieces with pauses between them, output read as it comes (or never
// read, as by a client that stopped reading). Every wait has a deadline,
// so that a server that stalls or loops makes the test fail, not hang.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

class live_server {
 public:
  // `read_output` false: the test never reads what the server writes.
  // `address_space` (bytes) other than 0 limits the server's memory.
  explicit live_server(std::vector<std::string> args = {}, bool read_output = true, std::size_t address_space = 0);
  ~live_server();
  live_server(const live_server&) = delete;
  live_server& operator=(const live_server&) = delete;

  // Writes all of `bytes`; false if the server did not take them within
  // `seconds`.
  bool write(std::string_view bytes, int seconds = 10);
  // True once the output holds `text`, false if `seconds` pass first.
  bool wait_for(std::string_view text, int seconds);
  // Ends the input and waits at most `seconds` for the server to end; it
  // is killed after that. The exit status, or 128 + the signal.
  int finish(int seconds);

  std::string out();
  std::string err() const;
  // The server's peak resident memory (after finish).
  long peak_kib() const { return peak_kib_; }

 private:
  void read_loop();

  pid_t child_ = -1;
  int to_server_ = -1;
  int from_server_ = -1;
  std::string err_path_;
  std::mutex mutex_;
  std::condition_variable grew_;
  std::string out_;
  std::thread reader_;
  long peak_kib_ = 0;
  int status_ = -1;
};

// The places to cut `stream` that clients and pipes make: inside header
// lines, blank lines and bodies, messages whole, a few headers byte by
// byte, either side of every 64 KiB, and at random places from `seed`.
// Sorted, within the stream.
std::vector<std::size_t> cuts_for(std::string_view stream, unsigned seed);
