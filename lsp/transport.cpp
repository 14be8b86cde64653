#include "lsp/transport.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

namespace {

constexpr std::string_view length_header = "Content-Length";

bool same_name(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// A decimal length of at most 18 digits (no overflow, no sign), or nothing.
bool parse_length(std::string_view digits, std::size_t& length) {
  if (digits.empty() || digits.size() > 18) return false;
  auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), length);
  return error == std::errc() && end == digits.data() + digits.size();
}

}  // namespace

// Every place kept between calls is counted from at_, so that dropping the
// used bytes here moves nothing that is still to be read.
bool message_reader::fill() {
  if (ended_) return false;
  // Drop what is used once it is most of the buffer, so that a long
  // session does not keep every message it read.
  if (at_ > read_size_ && at_ * 2 > buffer_.size()) {
    buffer_.erase(0, at_);
    at_ = 0;
  }
  std::size_t had = buffer_.size();
  buffer_.resize(had + read_size_);
  std::size_t got = source_(buffer_.data() + had, read_size_);
  got = std::min(got, read_size_);
  buffer_.resize(had + got);
  if (got == 0) ended_ = true;
  return got != 0;
}

bool message_reader::take_line(std::string& line, bool& too_long) {
  too_long = false;
  std::size_t searched = 0;  // bytes from at_ on that hold no line end
  for (;;) {
    std::size_t newline = buffer_.find('\n', at_ + searched);
    if (newline != std::string::npos) {
      std::size_t end = newline > at_ && buffer_[newline - 1] == '\r' ? newline - 1 : newline;
      if (end - at_ > longest_header_line) {
        too_long = true;
        return false;
      }
      line.assign(buffer_, at_, end - at_);
      at_ = newline + 1;
      return true;
    }
    searched = buffer_.size() - at_;
    // One more byte for the CR of a line that is just long enough.
    if (searched > longest_header_line + 1) {
      too_long = true;
      return false;
    }
    if (!fill()) return false;
  }
}

// A body not all buffered is read into its own room, made once: a long
// one (a document's whole text) is neither copied from the buffer nor
// copied each time the buffer grows. What is buffered is all the body's.
bool message_reader::take_body(std::size_t size, std::string& body) {
  std::size_t buffered = buffer_.size() - at_;
  if (buffered >= size) {
    body.assign(buffer_, at_, size);
    at_ += size;
    return true;
  }
  if (ended_) return false;
  body.assign(buffer_, at_, buffered);
  buffer_.clear();
  at_ = 0;
  body.resize(size);
  for (std::size_t have = buffered; have < size;) {
    std::size_t asked = std::min(read_size_, size - have);
    std::size_t got = std::min(source_(body.data() + have, asked), asked);
    if (got == 0) {
      ended_ = true;
      return false;
    }
    have += got;
  }
  return true;
}

bool message_reader::skip_body(std::size_t size) {
  for (;;) {
    std::size_t here = std::min(size, buffer_.size() - at_);
    at_ += here;
    size -= here;
    if (size == 0) return true;
    if (!fill()) return false;
  }
}

// To the end of the line at at_, however long it is; what is skipped is
// not kept.
bool message_reader::skip_line() {
  for (;;) {
    std::size_t newline = buffer_.find('\n', at_);
    if (newline != std::string::npos) {
      at_ = newline + 1;
      return true;
    }
    at_ = buffer_.size();
    if (!fill()) return false;
  }
}

bool message_reader::resynchronise() {
  for (;;) {
    std::size_t found = buffer_.find(length_header, at_);
    if (found != std::string::npos) {
      at_ = found;
      return true;
    }
    // Keep the bytes that may begin the header, to be completed by the
    // next read.
    at_ = std::max(at_, buffer_.size() - std::min(buffer_.size(), length_header.size()));
    if (!fill()) return false;
  }
}

bool message_reader::catch_up() {
  switch (std::exchange(pending_, pending::nothing)) {
    case pending::nothing: return true;
    case pending::skip_body: return skip_body(std::exchange(skip_, 0));
    case pending::skip_line: return skip_line() && resynchronise();
    case pending::resynchronise: return resynchronise();
  }
  return true;
}

// The bad frame goes out now; what follows it is skipped at the next call,
// which is when the server asks for more input.
frame message_reader::bad(pending then, std::string problem) {
  pending_ = then;
  return {frame_status::bad_frame, {}, std::move(problem)};
}

frame message_reader::next() {
  if (!catch_up()) return {};
  std::size_t length = 0;
  bool has_length = false;
  bool any_header = false;
  std::string line;
  for (;;) {
    bool too_long = false;
    if (!take_line(line, too_long)) {
      if (!too_long) return {};
      return bad(pending::skip_line, "a header line is longer than " + std::to_string(longest_header_line) + " bytes");
    }
    if (line.empty()) {
      if (!any_header) continue;  // blank lines between messages
      break;
    }
    any_header = true;
    std::size_t colon = line.find(':');
    if (colon == std::string::npos) return bad(pending::resynchronise, "the header line is not \"Name: value\"");
    if (!same_name(trimmed(std::string_view(line).substr(0, colon)), length_header)) continue;
    if (!parse_length(trimmed(std::string_view(line).substr(colon + 1)), length))
      return bad(pending::resynchronise, "Content-Length is not a decimal number");
    has_length = true;
  }
  if (!has_length) return bad(pending::resynchronise, "the header has no Content-Length");
  if (length > limit_) {
    skip_ = length;
    return bad(pending::skip_body, "the message of " + std::to_string(length) + " bytes is over the limit of " +
                                       std::to_string(limit_) + " bytes");
  }
  frame result{frame_status::message, {}, {}};
  if (!take_body(length, result.body)) return {};
  return result;
}

std::string framed(std::string_view body) { return framed_in_place(std::string(body)); }

std::string framed_in_place(std::string body) {
  body.insert(0, "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n");
  return body;
}
