// Semantic tokens from the compile: every token the scanner delivered (a
// listener on a compile of the document with its compiler), the comments
// between them as the scanner's automaton splits them (kelfmt/gaps.h), and
// each name by what the compiler resolved it to: a variable by the static
// level it is declared at (a modifier levelN), the header's variables as
// parameters, constants read-only, procedures as functions, and a name the
// compiler refused (undeclared, or declared twice) marked `refused`. After
// a syntax error the compiler reads no further, and neither do these.
#include <unordered_map>

#include "describe/compile_listener.h"
#include "frontend/tokens.h"
#include "kelfmt/gaps.h"
#include "lsp/features.h"
#include "lsp/params.h"

namespace {

enum token_type { keyword, operator_, number, variable, parameter, function, comment };
enum modifier_bit { declaration_bit = 1, read_only = 2, refused = 4, level_0 = 8 };
constexpr int levels_named = 16;  // level0 .. level15; deeper levels get no modifier

struct read_token {
  int code;
  std::uint64_t begin, end;
};

class token_reader final : public compile_listener {
 public:
  void read(int code, source_range place) override { tokens.push_back({code, place.begin, place.end}); }
  std::vector<read_token> tokens;
};

std::vector<read_token> tokens_of(const document& d) {
  token_reader reader;
  listen_to_compile(&reader);
  try {
    describe(d.chosen, d.text, diagnostics_kept::none);
  } catch (...) {
    listen_to_compile(nullptr);
    throw;
  }
  listen_to_compile(nullptr);
  return std::move(reader.tokens);
}

struct kind {
  int type;
  int modifiers;
};

int level_bit(std::int32_t level) { return level >= 0 && level < levels_named ? level_0 << level : 0; }

kind kind_of_declaration(const declaration& declared) {
  int refusal = declared.refused ? refused : 0;
  switch (declared.kind) {
    case declaration_kind::procedure: return {function, refusal};
    case declaration_kind::constant: return {variable, read_only | level_bit(declared.level) | refusal};
    default: return {declared.block ? variable : parameter, level_bit(declared.level) | refusal};
  }
}

// Each name's place, by its first byte: what it is declared or resolved to.
std::unordered_map<std::uint64_t, kind> names_of(const program_description& program) {
  std::unordered_map<std::uint64_t, kind> names;
  for (const declaration& declared : program.declarations) {
    kind k = kind_of_declaration(declared);
    names[declared.name.begin] = {k.type, k.modifiers | declaration_bit};
  }
  for (const name_use& used : program.uses) {
    if (!used.declaration) {
      names[used.name.begin] = {variable, refused};
      continue;
    }
    kind k = kind_of_declaration(program.declarations[*used.declaration]);
    names[used.name.begin] = {k.type, k.modifiers & ~refused};
  }
  return names;
}

std::optional<kind> kind_of_token(const read_token& t, const std::unordered_map<std::uint64_t, kind>& names) {
  switch (t.code) {
    case INOUT:
    case VAR:
    case CONST:
    case PROC:
    case BEGN:
    case END:
    case IF:
    case THEN:
    case ELSE:
    case WHILE:
    case DO:
    case OR:
    case AND:
    case NOT: return kind{keyword, 0};
    case ASSIGN:
    case ADD:
    case SUB:
    case MUL:
    case DIV:
    case EQ:
    case NEQ:
    case GE:
    case GT:
    case LE:
    case LT: return kind{operator_, 0};
    case NUM: return kind{number, 0};
    case ID: {
      auto found = names.find(t.begin);
      return found != names.end() ? found->second : kind{variable, 0};
    }
    default: return std::nullopt;
  }
}

// The protocol's relative encoding, a line at a time: a token over
// several lines (a block comment) is sent as one piece per line.
class encoder {
 public:
  explicit encoder(const document& d) : d_(d) {}

  void add(std::uint64_t begin, std::uint64_t end, kind k) {
    while (begin < end) {
      text_position at = d_.lines.position_of(begin);
      std::uint64_t stop = std::min<std::uint64_t>(end, d_.lines.line_end(at.line));
      if (stop > begin) piece(at, d_.lines.position_of(stop).character - at.character, k);
      std::uint64_t next = d_.lines.offset_of({at.line + 1, 0});
      if (at.line + 1 >= d_.lines.line_count() || next <= begin) break;
      begin = next;
    }
  }

  json take() { return {{"data", std::move(data_)}}; }

 private:
  void piece(text_position at, std::uint32_t length, kind k) {
    std::uint32_t delta_line = at.line - line_;
    std::uint32_t delta_start = delta_line == 0 ? at.character - character_ : at.character;
    for (std::uint32_t value :
         {delta_line, delta_start, length, static_cast<std::uint32_t>(k.type), static_cast<std::uint32_t>(k.modifiers)})
      data_.push_back(value);
    line_ = at.line;
    character_ = at.character;
  }

  const document& d_;
  json data_ = json::array();
  std::uint32_t line_ = 0, character_ = 0;
};

void add_comments(encoder& out, std::string_view text, std::uint64_t begin, std::uint64_t end) {
  for (const gap_comment& c : gap_between(text, begin, end).comments) out.add(c.begin, c.end, {comment, 0});
}

}  // namespace

json semantic_tokens_legend() {
  json modifiers = {"declaration", "readonly", "refused"};
  for (int level = 0; level < levels_named; ++level) modifiers.push_back("level" + std::to_string(level));
  return {{"tokenTypes", {"keyword", "operator", "number", "variable", "parameter", "function", "comment"}},
          {"tokenModifiers", modifiers}};
}

json semantic_tokens(session& s, const json& params) {
  const document& d = document_of(s, params);
  std::unordered_map<std::uint64_t, kind> names = names_of(d.described().description);
  encoder out(d);
  std::uint64_t last = 0;
  for (const read_token& t : tokens_of(d)) {
    if (t.begin < last) continue;  // never: the scanner reads forward
    add_comments(out, d.text, last, t.begin);
    last = t.end;
    if (t.code == END_OF_INPUT) break;
    if (std::optional<kind> k = kind_of_token(t, names)) out.add(t.begin, t.end, *k);
  }
  return out.take();
}
