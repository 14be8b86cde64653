// The hint kelrun adds after a compiler's messages when a newcomer's usual
// mistake is plain from them or from the source.
#pragma once

#include <string>
#include <string_view>

// One line, without "kelrun: hint: " and the line feed; "" when no hint
// fits. `messages` is what the compiler wrote on standard error for
// `source`; `basic` whether it was compiled as kelc-basic.
std::string hint_for(const std::string& messages, std::string_view source, bool basic);
