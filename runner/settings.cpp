/*
 * Looks names up by a linear search and builds the messages for the ones that fail. The settings
 * are applied in order up to the first bad one, and the variables' names are listed in its
 * message.
 */
#include "runner/settings.h"

#include "kelvm/run_options.h"
#include "kelvm/text.h"
#include "runner/kelrun_message.h"

namespace {

std::string name_list(const std::vector<std::string>& names) {
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i) list += cat(i ? ", " : "", names[i]);
  return list;
}

std::string header_names(const std::vector<std::string>& names, bool basic) {
  if (basic) return "a --basic program has no header";
  if (names.empty()) return "the header has no names";
  return cat("the header has ", name_list(names));
}

}  // namespace

std::size_t variable_index(const std::vector<std::string>& names, std::string_view name) {
  std::size_t i = 0;
  while (i < names.size() && names[i] != name) ++i;
  return i;
}

std::string no_header_variable(std::string_view name, const std::vector<std::string>& names, bool basic) {
  return message_text(kelrun_message::report_no_such_name, name, header_names(names, basic));
}

std::string no_main_block_variable(std::string_view name, const std::vector<std::string>& names) {
  if (names.empty()) return message_text(kelrun_message::report_no_main_variables, name);
  return message_text(kelrun_message::report_no_main_variable, name, name_list(names));
}

std::string apply_settings(const std::vector<std::string>& settings, const std::vector<std::string>& names, bool basic,
                           std::vector<std::int64_t>& values) {
  std::vector<bool> set(values.size(), false);
  for (const std::string& setting : settings) {
    // The first '=' splits, so "n=a=b" has the text "a=b". Without one, eq + 1 wraps to 0 and both
    // parts are the whole setting.
    std::size_t eq = setting.find('=');
    std::string name = setting.substr(0, eq), text = setting.substr(eq + 1);
    // With basic, the index is forced to the not-found value, since names may then hold main block
    // variables, which cannot be set.
    std::size_t i = basic ? names.size() : variable_index(names, name);
    if (i == names.size()) return message_text(kelrun_message::setting_no_such_name, name, header_names(names, basic));
    std::int64_t value = 0;
    if (!parse_value(text, value))
      return message_text(kelrun_message::setting_not_a_value, text, name, header_names(names, basic));
    // Tested after the value is parsed, so a repeated name with a bad value is reported for its
    // value.
    if (set[i]) return message_text(kelrun_message::setting_twice, name, header_names(names, basic));
    // Settings before a bad one have already changed values when the message is returned.
    values[i] = value;
    set[i] = true;
  }
  return "";
}
