#include "tests/fuzz/program_text.h"

#include <algorithm>
#include <cctype>

namespace {

bool all_digits(std::string_view s) {
  return std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); });
}

bool is_number(std::string_view s) { return !s.empty() && all_digits(s); }

// An identifier: procedure labels are procedure names.
bool is_name(std::string_view s) {
  return !s.empty() && std::isalpha(static_cast<unsigned char>(s[0])) &&
         std::all_of(s.begin(), s.end(), [](unsigned char c) { return std::isalnum(c); });
}

// "a" and a label number; "0" is the frame's jump.
bool is_jump_target(std::string_view s) {
  return s == "0" || (s.size() >= 2 && s[0] == 'a' && all_digits(s.substr(1)));
}

struct mnemonic {
  std::string_view name;
  int operands;
};

constexpr mnemonic mnemonics[] = {
    {"LIT", 1}, {"LOAD", 2}, {"STO", 2}, {"CALL", 3}, {"JMP", 1}, {"JFALSE", 1}, {"RET", 0},
    {"NOT", 0}, {"ADD", 0},  {"SUB", 0}, {"MULT", 0}, {"DIV", 0}, {"EQ", 0},     {"NEQ", 0},
    {"GE", 0},  {"GT", 0},   {"LE", 0},  {"LT", 0},   {"AND", 0}, {"OR", 0},
};

// A level difference: kelc-proc's can be negative.
bool good_level(std::string_view operand, const text_rules& rules) {
  return is_number(operand) || (rules.negative_levels && operand.empty());
}

// Numbers go through itoa, which writes a negative value as nothing: a
// constant beyond 32 bits, or a level difference in kelc-proc.
bool good_operand(std::string_view op, int index, std::string_view operand, const text_rules& rules) {
  if (op == "LIT") return all_digits(operand);
  if (op == "JMP" || op == "JFALSE") return is_jump_target(operand);
  if (op == "CALL") {  // CALL L d n; the frame's call has d = 1 in every program
    if (index == 0) return is_name(operand);
    return index == 1 ? good_level(operand, rules) : is_number(operand);
  }
  // LOAD d o, STO d o
  if (index == 1) return is_number(operand);
  return rules.one_level ? operand == "0" : good_level(operand, rules);
}

// "\tMNEMONIC" and each operand behind exactly one blank.
bool is_instruction(std::string_view line, const text_rules& rules) {
  if (line.empty() || line[0] != '\t') return false;
  line.remove_prefix(1);
  size_t blank = line.find(' ');
  std::string_view op = line.substr(0, blank);
  const mnemonic* known =
      std::find_if(std::begin(mnemonics), std::end(mnemonics), [op](const mnemonic& m) { return m.name == op; });
  if (known == std::end(mnemonics)) return false;
  int count = 0;
  while (blank != std::string_view::npos) {
    line.remove_prefix(blank + 1);
    blank = line.find(' ');
    if (count == known->operands || !good_operand(op, count, line.substr(0, blank), rules)) return false;
    ++count;
  }
  return count == known->operands;
}

bool is_label(std::string_view line) {
  return !line.empty() && line.back() == ':' && is_name(line.substr(0, line.size() - 1));
}

// "\tCALL aGamma 1 N", "\tJMP 0", procedures, "aGamma:", main code, "\tRET".
const char* bad_frame(std::string_view text, const text_rules& rules) {
  constexpr std::string_view call = "\tCALL aGamma 1 ";
  if (text.substr(0, call.size()) != call) return "program does not start with the call of aGamma";
  size_t second = text.find('\n') + 1;
  if (!is_number(text.substr(call.size(), second - 1 - call.size())))
    return "main block's variable count is not a number";
  if (text.substr(second, 7) != "\tJMP 0\n") return "second line is not the jump to 0";
  if (rules.one_level && text.substr(second + 7, 8) != "aGamma:\n") return "aGamma does not follow the jump";
  if (text.find("\naGamma:\n") == std::string_view::npos) return "no aGamma label line";
  if (text.size() < 5 || text.substr(text.size() - 5) != "\tRET\n") return "program does not end with RET";
  if (rules.one_level && text.find("\tCALL", 1) != std::string_view::npos) return "a call besides the frame's";
  return nullptr;
}

}  // namespace

const char* bad_program_text(std::string_view text, const text_rules& rules) {
  if (text.back() != '\n') return "last line has no line feed";
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end - start);
    if (!is_instruction(line, rules) && !is_label(line)) return "line is neither an instruction nor a label";
    start = end + 1;
  }
  return bad_frame(text, rules);
}
