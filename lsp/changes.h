// Applying the contentChanges of one didChange to a document's text: each
// change is a whole new text or a range replaced, in the text as the
// changes before it left it. A range whose line is past the end of the
// text, or that ends before it starts, is refused (request_error) before
// anything is changed, so that the text is never one the editor does not
// have.
//
// Neither finding a range's place nor replacing it costs the whole text
// at every change: the place is found by walking from the place of the
// change before, line by line forward or back and along the line, and the
// text is split at a gap that moves from one change to the next, so that
// k changes in document order (either way) cost the text once, not k
// times.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "lsp/positions.h"

std::string changed_text(const std::string& text, const nlohmann::json& changes, position_encoding encoding);
