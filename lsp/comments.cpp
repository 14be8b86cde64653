#include "lsp/comments.h"

#include <cstring>

namespace {

// Finds the end of each comment in one pass over the source. The places
// asked about only grow, so each search goes on from where the last one
// of its kind ended: once no "*/" (or newline) follows some place, none
// follows a later one, and no byte is searched twice.
class comment_finder {
 public:
  explicit comment_finder(std::string_view source) : source_(source) {}

  // The end of the comment that begins at `at`, if one does; else `at`.
  std::uint64_t end_of(std::uint64_t at) {
    if (at + 1 >= source_.size() || source_[at] != '/') return at;
    if (source_[at + 1] == '/') return past(newline_, "\n", at + 2, at);
    if (source_[at + 1] == '*') return past(close_, "*/", at + 2, at);
    return at;
  }

 private:
  struct search {
    bool done = false;
    std::size_t found = std::string_view::npos;  // the first one at or after where it began
  };

  // The place just past the first `what` at or after `from`; `otherwise`
  // if there is none.
  std::uint64_t past(search& last, std::string_view what, std::uint64_t from, std::uint64_t otherwise) {
    bool still_ahead = last.done && (last.found == std::string_view::npos || last.found >= from);
    if (!still_ahead) last = {true, source_.find(what, from)};
    return last.found == std::string_view::npos ? otherwise : last.found + what.size();
  }

  std::string_view source_;
  search newline_;
  search close_;
};

}  // namespace

// Outside comments no token holds "//" or "/*" ("in/out" is followed by a
// letter), so every such pair that is not inside a comment begins one.
std::vector<byte_range> comments(std::string_view source) {
  std::vector<byte_range> found;
  comment_finder finder(source);
  std::uint64_t at = 0;
  while (at < source.size()) {
    std::uint64_t end = finder.end_of(at);
    if (end == at) {
      ++at;
      continue;
    }
    found.push_back({at, end});
    at = end;
  }
  return found;
}
