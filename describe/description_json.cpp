#include "describe/description_json.h"

#include <charconv>
#include <nlohmann/json.hpp>
#include <vector>

namespace {

// A JSON writer that passes its text on in pieces: members and elements
// are separated as they come, strings escaped as the JSON library escapes
// them (a byte that is not UTF-8, which only a report of an unexpected
// character can hold, becomes U+FFFD).
class json_writer {
 public:
  explicit json_writer(const json_sink& out) : out_(out) {}

  void begin_object() { open('{'); }
  void end_object() { close('}'); }
  void begin_array() { open('['); }
  void end_array() { close(']'); }
  // The name of the next member.
  void key(std::string_view name) {
    next();
    text_ += '"';
    text_ += name;
    text_ += "\":";
    keyed_ = true;
  }
  void null() { put("null"); }
  void boolean(bool b) { put(b ? "true" : "false"); }
  template <typename T>
  void number(T n) {
    put(std::to_string(n));
  }
  void string(std::string_view s);
  // [n, n, ...] of unsigned numbers, formatted in place: a span is six of
  // them, and there are several spans per line of the program text.
  template <std::size_t count>
  void numbers(const std::uint64_t (&values)[count]) {
    next();
    char text[count * 21 + 2];
    char* at = text;
    *at++ = '[';
    for (std::size_t i = 0; i < count; ++i) {
      if (i) *at++ = ',';
      at = std::to_chars(at, text + sizeof text, values[i]).ptr;
    }
    *at++ = ']';
    text_.append(text, static_cast<std::size_t>(at - text));
  }
  template <typename T>
  void optional(const std::optional<T>& n) {
    n ? number(*n) : null();
  }
  void put_newline() { text_ += '\n'; }
  // Passes on what is left; false if a piece was refused.
  bool finish() {
    pass_on();
    return ok_;
  }

 private:
  void open(char c) {
    next();
    text_ += c;
    first_.push_back(true);
  }
  void close(char c) {
    first_.pop_back();
    text_ += c;
  }
  // A comma before every element but the first; none after a key.
  void next() {
    if (keyed_) {
      keyed_ = false;
      return;
    }
    if (first_.empty()) return;
    if (!first_.back()) text_ += ',';
    first_.back() = false;
    if (text_.size() >= piece_size) pass_on();
  }
  void put(std::string_view value) {
    next();
    text_ += value;
  }
  void pass_on() {
    if (ok_ && !text_.empty()) ok_ = out_(text_);
    text_.clear();
  }

  static constexpr std::size_t piece_size = 1 << 16;
  const json_sink& out_;
  std::string text_;
  std::vector<char> first_;  // for each container open: nothing in it yet (not vector<bool>: its bits cost)
  bool keyed_ = false;
  bool ok_ = true;
};

// Only printable ASCII other than '"' and '\' stands in a string as it is.
bool plain(std::string_view s) {
  for (unsigned char c : s)
    if (c < 0x20 || c >= 0x7f || c == '"' || c == '\\') return false;
  return true;
}

// Where the next part of a long string ends: just after an ASCII byte,
// where the library's UTF-8 reading is back at the start of a character
// whatever came before, so that parts escaped one by one read as the whole
// would.
std::size_t part_end(std::string_view s, std::size_t size) {
  if (s.size() <= size) return s.size();
  for (std::size_t i = size - 1; i < s.size(); ++i)
    if (static_cast<unsigned char>(s[i]) < 0x80) return i + 1;
  return s.size();
}

// A long string (the program text) is escaped a part at a time, so that
// neither its copy nor its escaped form is held whole.
void json_writer::string(std::string_view s) {
  next();
  text_ += '"';
  while (!s.empty()) {
    std::string_view part = s.substr(0, part_end(s, piece_size));
    s.remove_prefix(part.size());
    if (plain(part)) {
      text_ += part;
    } else {
      std::string quoted =
          nlohmann::json(std::string(part)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
      text_.append(quoted, 1, quoted.size() - 2);
    }
    if (text_.size() >= piece_size) pass_on();
  }
  text_ += '"';
  if (text_.size() >= piece_size) pass_on();
}

// [line, column, end_line, end_column, begin, end]: an array rather than
// an object, as there are several per line of the program text.
void span(json_writer& w, const source_span& s) {
  w.numbers({std::uint64_t{s.line}, std::uint64_t{s.column}, std::uint64_t{s.end_line}, std::uint64_t{s.end_column},
             s.begin, s.end});
}

void optional_span(json_writer& w, const std::optional<source_span>& s) { s ? span(w, *s) : w.null(); }

const char* kind_name(declaration_kind kind) {
  switch (kind) {
    case declaration_kind::variable: return "variable";
    case declaration_kind::constant: return "constant";
    case declaration_kind::procedure: return "procedure";
  }
  return "";
}

const char* role_name(use_role role) {
  switch (role) {
    case use_role::load: return "load";
    case use_role::store: return "store";
    case use_role::call: return "call";
  }
  return "";
}

// The kinds as the JSON names them: what describe/description.h names
// them.
const char* kind_name(diagnostic_kind kind) {
  switch (kind) {
    case diagnostic_kind::lexical_error: return "lexical_error";
    case diagnostic_kind::syntax_error: return "syntax_error";
    case diagnostic_kind::stack_exhausted: return "stack_exhausted";
    case diagnostic_kind::syntax_error_count: return "syntax_error_count";
    case diagnostic_kind::already_declared: return "already_declared";
    case diagnostic_kind::not_declared: return "not_declared";
    case diagnostic_kind::not_a_variable: return "not_a_variable";
    case diagnostic_kind::not_a_procedure: return "not_a_procedure";
    case diagnostic_kind::usage: return "usage";
    case diagnostic_kind::write_error: return "write_error";
    case diagnostic_kind::no_buffer_memory: return "no_buffer_memory";
    case diagnostic_kind::buffer_overflow: return "buffer_overflow";
    case diagnostic_kind::read_failed: return "read_failed";
  }
  return "";
}

// What each kind of declaration has beside the rest: a variable's offset
// (`offset` null: none), a constant's value, a procedure's block.
void kind_member(json_writer& w, const declaration& decl, const char* block_key, bool has_offset) {
  if (decl.kind == declaration_kind::variable) {
    w.key("offset");
    has_offset ? w.number(decl.offset) : w.null();
  }
  if (decl.kind == declaration_kind::constant) {
    w.key("value");
    w.string(decl.value);
  }
  if (decl.kind == declaration_kind::procedure) {
    w.key(block_key);
    w.optional(decl.body);
  }
}

// The declarations a block lists: their names and numbers, and what a
// reader wants beside them.
void listed_all(json_writer& w, const program_description& d, const std::vector<list_index>& ids,
                std::string_view source) {
  w.begin_array();
  for (list_index i : ids) {
    const declaration& decl = d.declarations[i];
    w.begin_object();
    w.key("name");
    w.string(decl.name.text(source));
    w.key("declaration");
    w.number(i);
    kind_member(w, decl, "block", true);
    w.end_object();
  }
  w.end_array();
}

void block_json(json_writer& w, const program_description& d, const block& b, std::string_view source) {
  w.begin_object();
  w.key("label");
  w.string(b.label);
  w.key("name");
  b.parent ? w.string(b.label) : w.null();
  w.key("parent");
  w.optional(b.parent);
  w.key("procedure");
  w.optional(b.procedure);
  w.key("level");
  w.number(b.level);
  w.key("span");
  span(w, b.span);
  w.key("complete");
  w.boolean(b.complete);
  w.key("label_line");
  b.label_line == 0 ? w.null() : w.number(b.label_line);
  w.key("variables");
  listed_all(w, d, b.variables, source);
  w.key("constants");
  listed_all(w, d, b.constants, source);
  w.key("procedures");
  listed_all(w, d, b.procedures, source);
  w.end_object();
}

void declaration_json(json_writer& w, const declaration& decl, std::string_view source) {
  w.begin_object();
  w.key("kind");
  w.string(kind_name(decl.kind));
  w.key("name");
  w.string(decl.name.text(source));
  w.key("at");
  span(w, decl.name);
  w.key("level");
  w.number(decl.level);
  w.key("block");
  w.optional(decl.block);
  w.key("refused");
  w.boolean(decl.refused);
  kind_member(w, decl, "body", !decl.refused);
  w.end_object();
}

void lines_json(json_writer& w, const program_description& d) {
  w.begin_array();
  for (const code_line& line : d.lines) {
    if (!line.has_token()) {
      w.null();
      continue;
    }
    w.begin_object();
    w.key("at");
    span(w, *d.token(line));
    if (line.use()) {
      w.key("use");
      w.number(line.use_index);
    }
    w.end_object();
  }
  w.end_array();
}

void diagnostics_json(json_writer& w, const described_program& described) {
  w.begin_array();
  for (const diagnostic& diag : described.description.diagnostics) {
    w.begin_object();
    w.key("text");
    w.string(diag.text_in(described.diagnostics));
    w.key("token");
    optional_span(w, diag.token);
    w.key("kind");
    w.string(kind_name(diag.kind));
    w.key("line");
    diag.line == 0 ? w.null() : w.number(diag.line);
    w.end_object();
  }
  w.end_array();
}

void uses_json(json_writer& w, const program_description& d, std::string_view source) {
  w.begin_array();
  for (const name_use& use : d.uses) {
    w.begin_object();
    w.key("role");
    w.string(role_name(use.role));
    w.key("name");
    w.string(use.name.text(source));
    w.key("at");
    span(w, d.place(use.name));
    w.key("block");
    w.number(use.block);
    w.key("declaration");
    w.optional(use.declaration);
    w.key("diagnostic");
    w.optional(use.diagnostic);
    w.end_object();
  }
  w.end_array();
}

void operators_json(json_writer& w, const program_description& d, std::string_view source) {
  w.begin_array();
  for (const operator_use& o : d.operators) {
    w.begin_object();
    w.key("operator");
    w.string(o.op.text(source));
    w.key("at");
    span(w, d.place(o.op));
    w.key("left");
    o.has_left ? span(w, d.place(o.left)) : w.null();
    w.key("right");
    span(w, d.place(o.right));
    w.end_object();
  }
  w.end_array();
}

}  // namespace

bool write_description_json(const described_program& described, std::string_view program, std::string_view source,
                            const json_sink& out) {
  const program_description& d = described.description;
  json_writer w(out);
  w.begin_object();
  w.key("format");
  w.string("kel-description");
  w.key("version");
  w.number(description_format_version);
  w.key("compiler");
  w.string(program);
  w.key("status");
  w.number(described.status);
  w.key("text");
  w.string(described.text);
  w.key("diagnostics");
  diagnostics_json(w, described);
  w.key("lines");
  lines_json(w, d);
  w.key("header");
  listed_all(w, d, d.header, source);
  w.key("blocks");
  w.begin_array();
  for (const block& b : d.blocks) block_json(w, d, b, source);
  w.end_array();
  w.key("declarations");
  w.begin_array();
  for (const declaration& decl : d.declarations) declaration_json(w, decl, source);
  w.end_array();
  w.key("uses");
  uses_json(w, d, source);
  w.key("operators");
  operators_json(w, d, source);
  w.end_object();
  w.put_newline();
  return w.finish();
}

std::string description_json(const described_program& described, std::string_view program, std::string_view source) {
  std::string text;
  write_description_json(described, program, source, [&text](std::string_view piece) {
    text += piece;
    return true;
  });
  return text;
}
