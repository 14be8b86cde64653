#include "reduction/shrink.h"

#include <algorithm>
#include <set>
#include <vector>

#include "reduction/candidate_search.h"
#include "reduction/parse_ranges.h"
#include "reduction/token_spans.h"

namespace {

// One change to the best source: bytes [begin, end) give way to `with`.
struct edit {
  std::size_t begin = 0, end = 0;
  std::string with;
  bool operator<(const edit& other) const {
    // Larger cuts first: they take the most away in one test.
    std::size_t a = end - begin, b = other.end - other.begin;
    if (a != b) return a > b;
    if (begin != other.begin) return begin < other.begin;
    return with < other.with;
  }
};

std::string applied(const std::string& text, const edit& e) {
  return text.substr(0, e.begin) + e.with + text.substr(e.end);
}

// The piece that ends at `at` or begins there, skipping blanks and
// comments (a token next to a construct: the `;` after a statement).
std::optional<piece> token_after(const std::vector<piece>& pieces, std::string_view text, std::size_t at) {
  auto blank = [&](const piece& p) {
    char c = text[p.begin];
    return c == ' ' || c == '\t' || c == '\n' || c == '"' || (c == '/' && p.end - p.begin > 1);
  };
  for (const piece& p : pieces)
    if (p.begin >= at && !blank(p)) return p;
  return std::nullopt;
}

std::optional<piece> token_before(const std::vector<piece>& pieces, std::string_view text, std::size_t at) {
  std::optional<piece> found;
  for (const piece& p : pieces) {
    if (p.end > at) break;
    char c = text[p.begin];
    bool blank = c == ' ' || c == '\t' || c == '\n' || c == '"' || (c == '/' && p.end - p.begin > 1);
    if (!blank) found = p;
  }
  return found;
}

// The grammar's steps, from the reference's parse and description: each
// construct taken away (with the separator after or before it), replaced
// by a part of it of the same kind (an expression by one of its operands,
// a statement by one inside it), an expression by a number; each
// declaration with its comma; each operator by one of its operands.
std::vector<edit> grammar_edits(const compiler& chosen, const std::string& text) {
  parsed_source parsed = parse_source(chosen, text);
  std::vector<piece> pieces = token_spans(text);
  std::set<edit> edits;
  auto inside = [&](std::size_t b, std::size_t e) { return b < e && e <= text.size(); };
  for (std::size_t i = 0; i < parsed.constructs.size(); ++i) {
    const parsed_construct& c = parsed.constructs[i];
    if (!inside(c.begin, c.end)) continue;
    edits.insert({c.begin, c.end, ""});
    if (auto after = token_after(pieces, text, c.end)) edits.insert({c.begin, after->end, ""});
    if (auto before = token_before(pieces, text, c.begin)) edits.insert({before->begin, c.end, ""});
    if (c.kind == "expression" && text.substr(c.begin, c.end - c.begin) != "1") edits.insert({c.begin, c.end, "1"});
    // Its parts of the same kind were reduced before it.
    for (std::size_t j = i; j-- > 0;) {
      const parsed_construct& part = parsed.constructs[j];
      if (part.begin < c.begin) break;
      if (part.kind != c.kind || part.end > c.end || (part.begin == c.begin && part.end == c.end)) continue;
      edits.insert({c.begin, c.end, text.substr(part.begin, part.end - part.begin)});
    }
  }
  const program_description& d = parsed.description;
  for (const operator_use& op : d.operators) {
    std::size_t begin = op.left ? op.left->begin : op.op.begin;
    if (!inside(begin, op.right.end)) continue;
    edits.insert({begin, op.right.end, std::string(op.right.text(text))});
    if (op.left) edits.insert({begin, op.right.end, std::string(op.left->text(text))});
  }
  for (const declaration& decl : d.declarations) {
    if (!inside(decl.name.begin, decl.name.end)) continue;
    if (auto after = token_after(pieces, text, decl.name.end)) edits.insert({decl.name.begin, after->end, ""});
    if (auto before = token_before(pieces, text, decl.name.begin)) edits.insert({before->begin, decl.name.end, ""});
  }
  for (const block& b : d.blocks)
    if (b.procedure && inside(b.span.begin, b.span.end)) edits.insert({b.span.begin, b.span.end, ""});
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

}  // namespace

std::string shrink(std::string_view source, const compiler& chosen,
                   const std::function<bool(std::string_view)>& still_fails, const shrink_budget& budget) {
  candidate_search search(source, still_fails, budget);
  auto tokens_of = [](const std::string& text) { return token_spans(text); };
  // The grammar's steps again after each finer pass: a token gone may let
  // a construct go.
  while (!search.spent()) {
    if (grammar_pass(search, chosen)) continue;
    if (deletion_pass(search, tokens_of)) continue;
    if (!deletion_pass(search, bytes_of)) break;
  }
  return search.best();
}
