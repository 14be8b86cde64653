#include "kelfmt/format.h"

#include "kelfmt/gaps.h"
#include "kelfmt/layout.h"
#include "kelfmt/syntax_tree.h"

namespace {

constexpr int indent_width = 2;

// Writes tokens and comments, a line at a time.
class writer {
 public:
  explicit writer(std::string_view source) : source_(source) {}

  // The comments of `between`, then the token [begin, end) as `p` places it.
  void token(const gap& between, std::uint64_t begin, std::uint64_t end, const placement& p) {
    comments(between, p.breaks ? p.comment_indent : line_indent_ + 1);
    if (p.breaks) {
      new_line(between.newlines_after);
      indent(p.indent);
      line_indent_ = p.indent;
    } else if (at_line_start_) {
      indent(line_indent_ + 1);
    } else if (p.spaced || after_comment_) {
      out_ += ' ';
    }
    out_.append(source_.substr(begin, end - begin));
    at_line_start_ = false;
    after_comment_ = false;
  }

  // The comments after the last token, and the final newline.
  std::string finish(const gap& trailing) {
    comments(trailing, 0);
    if (!at_line_start_) out_ += '\n';
    return std::move(out_);
  }

 private:
  // A comment on the line of what it follows stays there; one that began
  // a line begins one, `indent` steps in.
  void comments(const gap& between, int indent_steps) {
    for (const gap_comment& c : between.comments) {
      if (c.newlines_before > 0 || out_.empty()) {
        new_line(c.newlines_before);
        indent(indent_steps);
      } else {
        out_ += ' ';
      }
      out_.append(source_.substr(c.begin, c.end - c.begin));
      at_line_start_ = c.line_comment;
      after_comment_ = true;
    }
  }

  // Ends the line being written, with one blank line after it if the
  // source had one or more.
  void new_line(int newlines_in_source) {
    if (out_.empty()) return;
    if (!at_line_start_) out_ += '\n';
    if (newlines_in_source >= 2) out_ += '\n';
    at_line_start_ = true;
  }

  void indent(int steps) { out_.append(static_cast<std::size_t>(steps * indent_width), ' '); }

  std::string_view source_;
  std::string out_;
  bool at_line_start_ = true;
  bool after_comment_ = false;
  int line_indent_ = 0;
};

}  // namespace

format_outcome format_source(std::string_view source) {
  syntax_tree tree = parse_source(compiler_for(source), source);
  format_outcome outcome;
  outcome.messages = std::move(tree.compiled.diagnostics);
  if (!tree.parsed) return outcome;
  std::vector<placement> places = layout(tree);
  writer out(source);
  std::uint64_t last_end = 0;
  for (std::size_t i = 0; i < tree.tokens.size(); ++i) {
    const syntax_token& t = tree.tokens[i];
    out.token(gap_between(source, last_end, t.begin), t.begin, t.end, places[i]);
    last_end = t.end;
  }
  outcome.text = out.finish(gap_between(source, last_end, source.size()));
  outcome.formatted = true;
  return outcome;
}
