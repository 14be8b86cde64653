#include "target/instructions.h"

#include <cstring>
#include <string>

#include "target/itoa.h"

namespace {

// Builds one line in place at the end of the code arena.
class line_writer {
 public:
  explicit line_writer(std::size_t most) : start_(code_reserve(most)), at_(start_) {}

  line_writer& text(std::string_view s) {
    std::memcpy(at_, s.data(), s.size());
    at_ += s.size();
    return *this;
  }

  // itoa: the empty text for a negative value.
  line_writer& number(std::int64_t value) {
    if (value >= 0) at_ += format_decimal(static_cast<std::uint64_t>(value), at_);
    return *this;
  }

  code done() { return code_commit(static_cast<std::size_t>(at_ - start_)); }

 private:
  char* start_;
  char* at_;
};

constexpr std::size_t number_room = 20;

code operand_line(std::string_view mnemonic, std::int64_t level_difference, std::int32_t offset) {
  return line_writer(mnemonic.size() + 2 * number_room + 2)
      .text(mnemonic)
      .number(level_difference)
      .text(" ")
      .number(offset)
      .text("\n")
      .done();
}

}  // namespace

code lit_line(std::string_view digits) {
  // Digits may be any length: only short ones are formatted in place.
  if (digits.size() > 64) {
    return code_join(code_join(code_bytes("\tLIT "), code_bytes(digits)), code_bytes("\n"));
  }
  return line_writer(digits.size() + 6).text("\tLIT ").text(digits).text("\n").done();
}

code load_line(std::int64_t level_difference, std::int32_t offset) {
  return operand_line("\tLOAD ", level_difference, offset);
}

code store_line(std::int64_t level_difference, std::int32_t offset) {
  return operand_line("\tSTO ", level_difference, offset);
}

code call_line(std::string_view name, std::int64_t level_difference, std::int32_t count) {
  code head = code_join(code_bytes("\tCALL "), code_bytes(name));
  code tail =
      line_writer(2 * number_room + 3).text(" ").number(level_difference).text(" ").number(count).text("\n").done();
  return code_join(head, tail);
}

code label_line(std::string_view name) { return code_join(code_bytes(name), code_bytes(":\n")); }

code operation_line(std::string_view mnemonic) {
  std::string line = "\t";
  line += mnemonic;
  line += '\n';
  return code_fixed(line);
}

code return_line() { return code_fixed("\tRET\n"); }
