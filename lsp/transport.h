// The protocol's framing over a byte stream: each message is a block of
// header lines ("Name: value", ended by CR LF; a lone LF is taken too), an
// empty line, and a body of exactly Content-Length bytes.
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
  // A body larger than `limit` bytes is read and thrown away.
  message_reader(byte_source source, std::size_t limit) : source_(std::move(source)), limit_(limit) {}

  // The next message. After a bad header it looks for the next line that
  // starts a header ("Content-Length:") and goes on from there, so that one
  // broken message does not end the session.
  frame next();

 private:
  bool fill();                        // reads more; false at the end
  bool take_line(std::string& line);  // one header line, without its end
  bool take_body(std::size_t size, std::string& body);
  bool skip_body(std::size_t size);
  void resynchronise();

  byte_source source_;
  std::size_t limit_;
  std::string buffer_;
  std::size_t at_ = 0;  // bytes of buffer_ before it are used
  bool ended_ = false;
  std::size_t skip_ = 0;  // the body of a message too large, still to be skipped
};

// A body framed for writing.
std::string framed(std::string_view body);
