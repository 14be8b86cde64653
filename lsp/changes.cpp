#include "lsp/changes.h"

#include "lsp/params.h"

namespace {

bool ends_line(char c) { return c == '\n' || c == '\r'; }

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
  place_finder(const std::string& text, position_encoding encoding) : text_(text), encoding_(encoding) {}

  // The byte offset of a position; its line must exist.
  std::uint64_t offset_of(text_position at) {
    go_to_line(at.line);
    if (at.character < here_.character) here_ = {here_.line, here_.line_start, 0, here_.line_start};
    while (here_.character < at.character && here_.offset < text_.size() && !ends_line(text_[here_.offset])) {
      std::size_t length = encoding_ == position_encoding::utf8 ? 1 : utf8_sequence_length(text_, here_.offset);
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
  void go_to_line(std::uint32_t line) {
    if (line == here_.line) return;
    while (here_.line > line) previous_line();
    while (here_.line < line) next_line(line);
  }

  void next_line(std::uint32_t wanted) {
    std::size_t end = text_.find_first_of("\r\n", here_.line_start);
    if (end == std::string::npos)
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

  const std::string& text_;
  position_encoding encoding_;
  cursor here_;
};

}  // namespace

std::string changed_text(const std::string& text, const nlohmann::json& changes, position_encoding encoding) {
  if (!changes.is_array()) throw invalid_params("\"contentChanges\" is not an array");
  std::string result = text;
  place_finder places(result, encoding);
  for (const nlohmann::json& change : changes) {
    std::string replacement = string_member(change, "text");
    const nlohmann::json* range = optional_member(change, "range");
    if (range == nullptr) {
      result = std::move(replacement);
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
    result.replace(begin, end - begin, replacement);
    places.go_back_to(at_begin);
  }
  return result;
}
