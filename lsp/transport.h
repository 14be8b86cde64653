// The protocol's framing over a byte stream: each message is a block of
// header lines ("Name: value", ended by CR LF; a lone LF is taken too), an
// empty line, and a body of exactly Content-Length bytes.
//
// Clients write a message in as many pieces as they like, and a read may
// end anywhere: inside a header line, inside a body, between two messages.
// Nothing here depends on where a read ended. A bad header is reported as
// soon as it is seen, without waiting for more input; the bytes after it
// are skipped only when the next message is asked for.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Reads up to `size` bytes into `into`; 0 at the end of the stream.
using byte_source = std::function<std::size_t(char* into, std::size_t size)>;

enum class frame_status {
  message,    // `body` holds one message's bytes
  bad_frame,  // the header was unusable or the body too large; `problem` says why
  end,        // the stream ended
};

struct frame {
  frame_status status = frame_status::end;
  std::string body;
  std::string problem;
};

class message_reader {
 public:
  static constexpr std::size_t default_read_size = 65536;
  // A header line may be this long, its line end not counted.
  static constexpr std::size_t longest_header_line = 4096;

  // A body larger than `limit` bytes is read and thrown away. Each read
  // asks for `read_size` bytes (a small one makes tests cross the
  // buffer's compaction often).
  message_reader(byte_source source, std::size_t limit, std::size_t read_size = default_read_size)
      : source_(std::move(source)), limit_(limit), read_size_(read_size == 0 ? 1 : read_size) {}

  // The next message. After a bad header it skips to the next line that
  // starts a header ("Content-Length:") and goes on from there, so that one
  // broken message does not end the session.
  frame next();

 private:
  enum class pending { nothing, skip_body, skip_line, resynchronise };

  bool fill();  // reads more; false at the end
  // One header line, without its end; false at the end of the stream or
  // when the line is longer than a header line may be (`too_long` set).
  bool take_line(std::string& line, bool& too_long);
  bool take_body(std::size_t size, std::string& body);
  bool skip_body(std::size_t size);
  bool skip_line();
  bool resynchronise();
  bool catch_up();  // does what the last bad frame left to do
  frame bad(pending then, std::string problem);

  byte_source source_;
  std::size_t limit_;
  std::size_t read_size_;
  std::string buffer_;
  std::size_t at_ = 0;  // bytes of buffer_ before it are used
  bool ended_ = false;
  pending pending_ = pending::nothing;
  std::size_t skip_ = 0;  // the body of a message too large, still to be skipped
};

// A body framed for writing.
std::string framed(std::string_view body);
// The same, the header put in front of the body where it is: an answer of
// many megabytes is not copied again.
std::string framed_in_place(std::string body);
