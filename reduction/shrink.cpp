#include "reduction/shrink.h"

#include <algorithm>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>
#include <vector>

#include "reduction/candidate_search.h"
#include "reduction/parse_ranges.h"
#include "reduction/token_spans.h"

namespace {

// One change to the best source: bytes [begin, end) give way to bytes
// [from, to) of it, or to `literal` if there is one. Kept as places, not
// texts, so that the edits of a large source cost little.
struct edit {
  std::size_t begin = 0, end = 0;
  std::size_t from = 0, to = 0;
  const char* literal = nullptr;
  auto key() const {
    // Larger cuts first: they take the most away in one test.
    return std::make_tuple(~(end - begin), begin, from, to, std::string_view(literal ? literal : ""));
  }
  bool operator<(const edit& other) const { return key() < other.key(); }
};

edit removal(std::size_t begin, std::size_t end) { return {begin, end, 0, 0, nullptr}; }

std::string applied(const std::string& text, const edit& e) {
  std::string out = text.substr(0, e.begin);
  if (e.literal != nullptr)
    out += e.literal;
  else
    out.append(text, e.from, e.to - e.from);
  out.append(text, e.end, std::string::npos);
  return out;
}

bool skipped_piece(std::string_view text, const piece& p) {
  char c = text[p.begin];
  return c == ' ' || c == '\t' || c == '\n' || c == '"' || (c == '/' && p.end - p.begin > 1);
}

// The first token (not a blank or comment) at or after `at`: the `;`
// after a statement, the `,` after a declared name.
std::optional<piece> token_after(const std::vector<piece>& pieces, std::string_view text, std::size_t at) {
  auto it =
      std::lower_bound(pieces.begin(), pieces.end(), at, [](const piece& p, std::size_t a) { return p.begin < a; });
  for (; it != pieces.end(); ++it)
    if (!skipped_piece(text, *it)) return *it;
  return std::nullopt;
}

// The last token that ends at or before `at`.
std::optional<piece> token_before(const std::vector<piece>& pieces, std::string_view text, std::size_t at) {
  auto it = std::upper_bound(pieces.begin(), pieces.end(), at, [](std::size_t a, const piece& p) { return a < p.end; });
  while (it != pieces.begin()) {
    --it;
    if (!skipped_piece(text, *it)) return *it;
  }
  return std::nullopt;
}

// The grammar's steps, from the reference's parse and description: each
// construct taken away (with the token after or before it), replaced by a
// part of it of the same kind (an expression by one of its operands, a
// block by one of its statements), an expression by a number; each
// declared name with its comma; each operator by one of its operands; each
// procedure's block.
std::vector<edit> grammar_edits(const compiler& chosen, const std::string& text) {
  parsed_source parsed = parse_source(chosen, text);
  std::vector<piece> pieces = token_spans(text);
  std::set<edit> edits;
  auto inside = [&](std::size_t b, std::size_t e) { return b < e && e <= text.size(); };
  auto cut_around = [&](std::size_t begin, std::size_t end) {
    edits.insert(removal(begin, end));
    if (auto after = token_after(pieces, text, end)) edits.insert(removal(begin, after->end));
    if (auto before = token_before(pieces, text, begin)) edits.insert(removal(before->begin, end));
  };
  for (std::size_t i = 0; i < parsed.constructs.size(); ++i) {
    const parsed_construct& c = parsed.constructs[i];
    if (!inside(c.begin, c.end)) continue;
    cut_around(c.begin, c.end);
    if (c.kind == "expression" && text.compare(c.begin, c.end - c.begin, "1") != 0)
      edits.insert({c.begin, c.end, 0, 0, "1"});
    // Its outermost parts of the same kind, reduced before it (each
    // construct is the outermost part of one other at most, so these are
    // as many as the constructs).
    std::size_t limit = c.end;
    for (std::size_t j = i; j-- > 0;) {
      const parsed_construct& part = parsed.constructs[j];
      if (part.begin < c.begin) break;
      if (part.kind != c.kind || part.end > limit || (part.begin == c.begin && part.end == c.end)) continue;
      edits.insert({c.begin, c.end, part.begin, part.end, nullptr});
      limit = part.begin;
    }
  }
  const program_description& d = parsed.description;
  for (const operator_use& op : d.operators) {
    std::size_t begin = op.has_left ? op.left.begin : op.op.begin;
    if (!inside(begin, op.right.end)) continue;
    edits.insert({begin, op.right.end, op.right.begin, op.right.end, nullptr});
    if (op.has_left) edits.insert({begin, op.right.end, op.left.begin, op.left.end, nullptr});
  }
  for (const declaration& decl : d.declarations)
    if (inside(decl.name.begin, decl.name.end)) cut_around(decl.name.begin, decl.name.end);
  for (const block& b : d.blocks)
    if (b.procedure && inside(b.span.begin, b.span.end)) cut_around(b.span.begin, b.span.end);
  return {edits.begin(), edits.end()};
}

bool grammar_pass(candidate_search& search, const compiler& chosen) {
  bool progress = false;
  while (!search.spent()) {
    std::string best = search.best();
    std::vector<edit> edits = grammar_edits(chosen, best);
    bool taken = search.take_first(
        edits.size(), [&](std::size_t i) -> std::optional<std::string> { return applied(best, edits[i]); });
    if (!taken) break;
    progress = true;
  }
  return progress;
}

// Takes away runs of units (tokens, then bytes), halving the run's length
// while no run can go: a ddmin over the units of the best source.
bool deletion_pass(candidate_search& search, const std::function<std::vector<piece>(const std::string&)>& units_of) {
  bool progress = false;
  std::vector<piece> units = units_of(search.best());
  std::size_t run = std::max<std::size_t>(1, units.size() / 2);
  while (!search.spent() && !units.empty()) {
    std::string best = search.best();
    std::size_t count = units.size();
    std::size_t starts = (count + run - 1) / run;
    bool taken = search.take_first(starts, [&](std::size_t i) -> std::optional<std::string> {
      std::size_t first = i * run, last = std::min(count, first + run) - 1;
      return best.substr(0, units[first].begin) + best.substr(units[last].end);
    });
    if (taken) {
      progress = true;
      units = units_of(search.best());
      run = std::min(run, std::max<std::size_t>(1, units.size() / 2));
      continue;
    }
    if (run == 1) break;
    run /= 2;
  }
  return progress;
}

std::vector<piece> bytes_of(const std::string& text) {
  std::vector<piece> out(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = {i, i + 1};
  return out;
}

bool blank_piece(std::string_view text, const piece& p) {
  for (std::size_t i = p.begin; i < p.end; ++i) {
    char c = text[i];
    if (c != ' ' && c != '\t' && c != '\n' && c != '"') return false;
  }
  return true;
}

// The pieces that are not blanks, one blank between each two: a newline
// where the blanks between them held one.
std::string spaced_out(const std::string& text) {
  std::string out;
  bool newline = false, line_ended = false;
  for (const piece& p : token_spans(text)) {
    if (blank_piece(text, p)) {
      newline = newline || text.find('\n', p.begin) < p.end;
      continue;
    }
    if (!out.empty() && !line_ended) out += newline ? '\n' : ' ';
    out.append(text, p.begin, p.end - p.begin);
    line_ended = text[p.end - 1] == '\n';  // a line comment ends its line
    newline = false;
  }
  if (!out.empty() && !line_ended) out += '\n';
  return out;
}

}  // namespace

std::string shrink(std::string_view source, const compiler& chosen,
                   const std::function<bool(std::string_view)>& still_fails, const shrink_budget& budget) {
  candidate_search search(source, still_fails, budget);
  auto tokens_of = [](const std::string& text) { return token_spans(text); };
  // The grammar's steps again after each finer pass: a token gone may let
  // a construct go.
  // First what the reference's parse never read (after a syntax error or
  // the stack's limit), which the grammar's steps cannot see.
  auto unread_tokens_of = [&](const std::string& text) {
    std::size_t read_end = parse_source(chosen, text).read_end;
    std::vector<piece> units = token_spans(text);
    std::erase_if(units, [&](const piece& p) { return p.begin < read_end; });
    return units;
  };
  deletion_pass(search, unread_tokens_of);
  while (!search.spent()) {
    if (grammar_pass(search, chosen)) continue;
    if (deletion_pass(search, tokens_of)) continue;
    if (!deletion_pass(search, bytes_of)) break;
  }
  if (!budget.spaced || search.spent()) return search.best();
  std::string spaced = spaced_out(search.best());
  // Never more than the source given.
  if (spaced == search.best() || spaced.size() > source.size()) return search.best();
  return still_fails(spaced) ? spaced : search.best();
}
