/*
 * Turns the text report into JSON by writing each part to a string and splitting it into lines, so
 * both forms carry the same wording.
 */
#include "explain/automaton_json.h"

#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "explain/automaton_report.h"

namespace {

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::string automaton_json(const automaton& a, const std::string& title) {
  std::ostringstream header;
  write_automaton_header(a, title, header);
  nlohmann::json states = nlohmann::json::array();
  for (int s = 0; s < a.state_count(); ++s) {
    std::ostringstream state;
    write_automaton_state(a, s, state);
    // States are added in number order, so the index in the array is the state number.
    states.push_back(lines_of(state.str()));
  }
  return nlohmann::json{{"header", lines_of(header.str())}, {"states", states}}.dump();
}
