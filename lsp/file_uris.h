// The file a document's URI names, when it names one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The absolute path of a file: URI (an empty host or localhost, each %XX
// decoded); none for another scheme, a remote host, a query or fragment,
// a bad escape or an escaped NUL.
std::optional<std::string> file_path_of(std::string_view uri);
