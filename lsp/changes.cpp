#include "lsp/changes.h"

#include <algorithm>

#include "lsp/params.h"

namespace {

bool ends_line(char c) { return c == '\n' || c == '\r'; }

// The text being changed, split at a gap: the bytes before it in `before_`,
// those after it in `after_` from the last to the first, so that moving
// the gap by d bytes, or replacing bytes at it, costs d and the bytes
// replaced. Changes in document order, either way, cost the text once.
class gap_text {
 public:
  explicit gap_text(std::string text) : before_(std::move(text)) {}

  std::uint64_t size() const { return before_.size() + after_.size(); }
  char operator[](std::uint64_t at) const {
    return at < before_.size() ? before_[at] : after_[after_.size() - 1 - (at - before_.size())];
  }

  void replace(std::uint64_t begin, std::uint64_t end, std::string_view by) {
    move_gap(begin);
    after_.resize(after_.size() - (end - begin));
    before_.append(by);
  }

  std::string take() {
    before_.append(after_.rbegin(), after_.rend());
    after_.clear();
    return std::move(before_);
  }

 private:
  void move_gap(std::uint64_t to) {
    while (before_.size() > to) {
      after_.push_back(before_.back());
      before_.pop_back();
    }
    while (before_.size() < to) {
      before_.push_back(after_.back());
      after_.pop_back();
    }
  }

  std::string before_;
  std::string after_;  // reversed
};

// Where the text is being read: the start of a protocol line, and a place
// on that line with its character (units from the line's start).
struct cursor {
  std::uint32_t line = 0;
  std::uint64_t line_start = 0;
  std::uint32_t character = 0;
  std::uint64_t offset = 0;
};

class place_finder {
 public:
  place_finder(const gap_text& text, position_encoding encoding) : text_(text), encoding_(encoding) {}

  // The byte offset of a position; its line must exist.
  std::uint64_t offset_of(text_position at) {
    go_to_line(at.line);
    if (at.character < here_.character) here_ = {here_.line, here_.line_start, 0, here_.line_start};
    while (here_.character < at.character && here_.offset < text_.size() && !ends_line(text_[here_.offset])) {
      std::size_t length = encoding_ == position_encoding::utf8 ? 1 : sequence_length(here_.offset);
      here_.character += encoding_ == position_encoding::utf8 ? 1 : utf16_units(length);
      here_.offset += length;
    }
    return here_.offset;
  }

  // Where the last offset_of left off; after a change from there on, it
  // still holds, as nothing before it changed.
  cursor here() const { return here_; }
  void go_back_to(const cursor& kept) { here_ = kept; }
  void start_over() { here_ = {}; }

 private:
  std::size_t sequence_length(std::uint64_t at) const {
    char bytes[4];
    std::size_t have = static_cast<std::size_t>(std::min<std::uint64_t>(4, text_.size() - at));
    for (std::size_t i = 0; i < have; ++i) bytes[i] = text_[at + i];
    return utf8_sequence_length(std::string_view(bytes, have), 0);
  }

  void go_to_line(std::uint32_t line) {
    if (line == here_.line) return;
    while (here_.line > line) previous_line();
    while (here_.line < line) next_line(line);
  }

  void next_line(std::uint32_t wanted) {
    std::uint64_t end = here_.line_start;
    while (end < text_.size() && !ends_line(text_[end])) ++end;
    if (end == text_.size())
      throw invalid_params("line " + std::to_string(wanted) + " is past the end of the document (" +
                           std::to_string(here_.line + 1) + " lines)");
    std::uint64_t next = end + (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n' ? 2 : 1);
    here_ = {here_.line + 1, next, 0, next};
  }

  void previous_line() {
    std::uint64_t end = here_.line_start - 1;  // the line end before this line
    if (text_[end] == '\n' && end > 0 && text_[end - 1] == '\r') --end;
    std::uint64_t start = end;
    while (start > 0 && !ends_line(text_[start - 1])) --start;
    here_ = {here_.line - 1, start, 0, start};
  }

  const gap_text& text_;
  position_encoding encoding_;
  cursor here_;
};

bool starts_whole(const nlohmann::json& changes) {
  return !changes.empty() && changes.front().is_object() && optional_member(changes.front(), "range") == nullptr;
}

}  // namespace

std::string changed_text(const std::string& text, const nlohmann::json& changes, position_encoding encoding) {
  if (!changes.is_array()) throw invalid_params("\"contentChanges\" is not an array");
  // A change of the whole text first: the text before is not copied.
  gap_text result(starts_whole(changes) ? std::string() : text);
  place_finder places(result, encoding);
  for (const nlohmann::json& change : changes) {
    std::string replacement = string_member(change, "text");
    const nlohmann::json* range = optional_member(change, "range");
    if (range == nullptr) {
      result = gap_text(std::move(replacement));
      places.start_over();
      continue;
    }
    auto position = [&](const char* end) {
      const nlohmann::json& at = member(*range, end);
      return text_position{unsigned_member(at, "line"), unsigned_member(at, "character")};
    };
    std::uint64_t begin = places.offset_of(position("start"));
    cursor at_begin = places.here();
    std::uint64_t end = places.offset_of(position("end"));
    if (end < begin) throw invalid_params("the range of a change ends before it starts");
    result.replace(begin, end, replacement);
    places.go_back_to(at_begin);
  }
  return result.take();
}
