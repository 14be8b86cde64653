/*
 * Writes a compile's steps as one JSON object, piece by piece, while the compile runs. Each step
 * is written as its changes to the stack, the code and the name table, and the same changes are
 * applied to copies kept in the writer. From those copies a full checkpoint is written now and
 * then, when the changes since the last one have grown as large as the state. Text gathers in a
 * buffer that goes to a callback, so one writer serves both a string and a file. The closing call
 * must come after the last step, as it completes the object.
 */
#include "explain/steps_json.h"

#include <functional>
#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

namespace {

constexpr std::size_t checkpoint_steps = 64;  // at least, between checkpoints
constexpr std::size_t flushed_at = 1 << 16;   // bytes of text kept before they are handed on

const char* kind_name(step_kind kind) {
  switch (kind) {
    case step_kind::read: return "read";
    case step_kind::shift: return "shift";
    case step_kind::reduce: return "reduce";
    case step_kind::error: return "error";
    case step_kind::after: return "after";
    case step_kind::end: break;
  }
  return "end";
}

using row = std::pair<std::string, std::vector<std::string>>;

// Each step written as it comes, with the state a view rebuilds kept
// here too, for the checkpoints.
class step_writer : public step_sink {
 public:
  step_writer(const compiler& c, std::function<void(std::string_view)> flush) : c_(c), flush_(std::move(flush)) {
    out_ = "{\"steps\":[";
  }

  void step(const explained_step& s) override {
    // The step count decides on the comma, not the buffer, which may just have been emptied.
    out_ += steps_ == 0 ? "{" : ",{";
    member("kind", kind_name(s.kind));
    member("header", s.header);
    if (!s.effects.empty()) member("effects", s.effects);
    if (!s.name_effects.empty()) member("names", s.name_effects);
    number("line", s.line);
    member("token", c_.tables->symbol_names[s.token]);
    number("begin", s.token_begin);
    number("end", s.token_end);
    // Rules count from 1 and productions from 0, so rule 1 is productions[0]; rule 0 means that
    // the step reduced nothing.
    if (s.rule != 0) member("production", c_.grammar().productions[static_cast<std::size_t>(s.rule - 1)]);
    // C++ leaves the order of these three calls open. Each writes whole members and updates its
    // own copy, so the JSON is valid in any order. The 1 stands for the step itself.
    std::size_t units = 1 + stack_change(s.stack) + code_change(s.code) + table_change(s);
    since_ += units;
    // Must follow the changes, since a checkpoint holds the state after the step. With a state of
    // 500 units and 400 units of changes after 64 steps, it waits until the changes reach 500.
    if (steps_ == 0 || (steps_ - checkpoint_at_ >= checkpoint_steps && since_ >= state_units())) checkpoint();
    out_ += '}';
    ++steps_;
    if (out_.size() >= flushed_at) flush();
  }

  void finish(int status) {
    out_ += "],\"status\":" + std::to_string(status) + "}";
    flush();
  }

 private:
  // The callback must use or copy the piece before it returns, because the buffer is cleared right
  // after.
  void flush() {
    flush_(out_);
    out_.clear();
  }

  // Looks at the last character to place the comma, so the buffer must not be empty: flushing
  // happens only between steps, after a closing brace. Names are not escaped.
  void key(const char* name) {
    if (out_.back() != '{') out_ += ',';
    out_ += '"';
    out_ += name;
    out_ += "\":";
  }
  // Invalid UTF-8 (a message may quote the source's bytes) is replaced,
  // not thrown on.
  void text(std::string_view value) {
    out_ += nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  }
  void texts(const std::vector<std::string>& values) {
    out_ += '[';
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i) out_ += ',';
      text(values[i]);
    }
    out_ += ']';
  }
  void member(const char* name, std::string_view value) {
    key(name);
    text(value);
  }
  void member(const char* name, const std::vector<std::string>& values) {
    key(name);
    texts(values);
  }
  void number(const char* name, auto value) {
    key(name);
    out_ += std::to_string(value);
  }
  void entries(const std::vector<stack_entry>& stack, std::size_t from) {
    out_ += '[';
    for (std::size_t i = from; i < stack.size(); ++i) {
      out_ += i == from ? "[" : ",[";
      text(stack[i].symbol < 0 ? "" : c_.tables->symbol_names[stack[i].symbol]);
      out_ += "," + std::to_string(stack[i].state) + "]";
    }
    out_ += ']';
  }

  // The entries the stack shares with the one before stay.
  std::size_t stack_change(const std::vector<stack_entry>& stack) {
    // If the stack had states 0, 3, 7 and now has 0, 3, 5, 9 with the shared symbols equal, two
    // entries stay: pop is 1, push has two entries, and the cost is 3 units.
    std::size_t same = 0;
    while (same < stack.size() && same < stack_.size() && stack[same].symbol == stack_[same].symbol &&
           stack[same].state == stack_[same].state)
      ++same;
    if (stack_.size() > same) number("pop", stack_.size() - same);
    if (stack.size() > same) {
      key("push");
      entries(stack, same);
    }
    std::size_t units = stack_.size() - same + stack.size() - same;
    stack_ = stack;
    return units;
  }

  std::size_t code_change(const std::vector<code_splice>& splices) {
    if (splices.empty()) return 0;
    key("code");
    out_ += '[';
    std::size_t units = 0;
    for (std::size_t i = 0; i < splices.size(); ++i) {
      const code_splice& s = splices[i];
      out_ += (i ? ",[" : "[") + std::to_string(s.at) + "," + std::to_string(s.removed) + ",";
      texts(s.lines);
      out_ += ']';
      units += s.removed + s.lines.size();
    }
    out_ += ']';
    // Applied from the last, each one's place is still the one before the step.
    for (auto s = splices.rbegin(); s != splices.rend(); ++s) {
      auto at = code_.begin() + static_cast<std::ptrdiff_t>(s->at);
      at = code_.erase(at, at + static_cast<std::ptrdiff_t>(s->removed));
      code_.insert(at, s->lines.begin(), s->lines.end());
    }
    return units;
  }

  std::size_t table_change(const explained_step& s) {
    std::size_t units = 0;
    // The resize comes before the changes, so that a change may name a row that is new in this
    // step; surplus rows fall off the end.
    if (s.table_rows != rows_.size()) {
      number("rows", s.table_rows);
      rows_.resize(s.table_rows);
      ++units;
    }
    if (s.table_changes.empty()) return units;
    key("table");
    out_ += '[';
    for (std::size_t i = 0; i < s.table_changes.size(); ++i) {
      const table_row_change& change = s.table_changes[i];
      out_ += (i ? ",[" : "[") + std::to_string(change.row) + ",";
      text(change.label);
      out_ += "," + std::to_string(change.kept) + ",";
      texts(change.items);
      out_ += ']';
      row& r = rows_[change.row];
      r.first = change.label;
      // A row a, b, c with kept 1 and the item d becomes a, d. A kept above the row's present
      // length would pad it with empty strings.
      r.second.resize(change.kept);
      r.second.insert(r.second.end(), change.items.begin(), change.items.end());
      units += 1 + change.items.size();
    }
    out_ += ']';
    return units;
  }

  // Counted in the same units as since_, so the two compare directly. It walks all rows, but
  // step() asks for it only once enough steps have passed.
  std::size_t state_units() const {
    std::size_t units = stack_.size() + code_.size() + rows_.size();
    for (const row& r : rows_) units += r.second.size();
    return units;
  }

  void checkpoint() {
    key("checkpoint");
    out_ += "{\"stack\":";
    entries(stack_, 0);
    out_ += ",\"code\":";
    texts(code_);
    out_ += ",\"table\":[";
    for (std::size_t i = 0; i < rows_.size(); ++i) {
      out_ += i ? ",[" : "[";
      text(rows_[i].first);
      out_ += ',';
      texts(rows_[i].second);
      out_ += ']';
    }
    out_ += "]}";
    // The current step is not counted yet, so this is its index: after the checkpoint at step 0,
    // the next can come at step 64.
    checkpoint_at_ = steps_;
    since_ = 0;
  }

  // Held by reference, so the compiler must outlive the writer.
  const compiler& c_;
  std::function<void(std::string_view)> flush_;
  std::string out_;
  std::size_t steps_ = 0;
  std::size_t checkpoint_at_ = 0;
  std::size_t since_ = 0;  // the changes' size since the last checkpoint, in entries, lines and items
  std::vector<stack_entry> stack_;
  std::vector<std::string> code_;
  std::vector<row> rows_;
};

}  // namespace

std::string explain_json(const compiler& c, std::string_view source) {
  std::string json;
  step_writer writer(c, [&](std::string_view piece) { json += piece; });
  // The compile is the argument, so it runs to its end, writing every step, before finish adds the
  // status.
  writer.finish(explain_compile(c, source, true, writer));
  return json;
}

int write_explain_json(const compiler& c, std::string_view source, std::FILE* out) {
  // Pieces go out once the buffer reaches 65536 bytes, so the whole JSON is not held in memory
  // here.
  step_writer writer(c, [&](std::string_view piece) { std::fwrite(piece.data(), 1, piece.size(), out); });
  int status = explain_compile(c, source, true, writer);
  writer.finish(status);
  std::fputc('\n', out);
  return status;
}
