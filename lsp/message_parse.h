// A message's JSON, parsed as the JSON library parses it, but with its
// long strings (a document's whole text in a didOpen or a didChange) read
// by a loop of this server's own: the library reads a string a byte at a
// time through its token buffer, which costs more than compiling the text.
//
// The long strings are decoded here, each put back into the parsed value
// in place of a short stand-in the library reads instead. A string this
// loop does not accept (any escape or byte it does not take) leaves the
// whole message to the library, so a message is taken or refused exactly
// as the library takes or refuses it, and its values are the same.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

// The message's value; discarded (is_discarded()) if it is not JSON.
nlohmann::json parse_message(std::string_view body);

// Whether arrays and objects nest deeper than `most` in `body`, strings
// passed over whole. The JSON library parses nested values by recursion,
// so a message is asked this before it is parsed.
bool nests_deeper_than(std::string_view body, int most);
