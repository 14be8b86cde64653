#include "explain/steps_json.h"

#include <nlohmann/json.hpp>
#include <vector>

namespace {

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

// Each step as an object, in order.
class step_collector : public step_sink {
 public:
  explicit step_collector(const compiler& c) : c_(c) {}

  void step(const explained_step& s) override {
    const char* const* names = c_.tables->symbol_names;
    nlohmann::json stack = nlohmann::json::array();
    for (const stack_entry& e : s.stack)
      stack.push_back({{"symbol", e.symbol < 0 ? "" : names[e.symbol]}, {"state", e.state}});
    nlohmann::json step{
        {"kind", kind_name(s.kind)}, {"header", s.header}, {"effects", s.effects},    {"names", s.name_effects},
        {"table", s.table},          {"line", s.line},     {"token", names[s.token]}, {"begin", s.token_begin},
        {"end", s.token_end},        {"stack", stack},     {"code", s.code}};
    if (s.rule != 0) step["production"] = c_.grammar().productions[static_cast<std::size_t>(s.rule - 1)];
    steps_.push_back(std::move(step));
  }

  nlohmann::json take() { return std::move(steps_); }

 private:
  const compiler& c_;
  nlohmann::json steps_ = nlohmann::json::array();
};

}  // namespace

// Invalid UTF-8 in the source (a message may quote it) is replaced, not
// thrown on.
std::string explain_json(const compiler& c, std::string_view source) {
  step_collector sink(c);
  int status = explain_compile(c, source, true, sink);
  nlohmann::json all{{"status", status}, {"steps", sink.take()}};
  return all.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}
