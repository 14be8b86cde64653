// The requests the server answers about a document, one file each. Each
// takes the request's params and returns its result; a wrong parameter
// throws request_error (lsp/protocol.h).
#pragma once

#include "lsp/json_text.h"
#include "lsp/session.h"

json definition(session& s, const json& params);          // navigation.cpp
json_text references(session& s, const json& params);     // navigation.cpp: as text, a location per use
json document_highlight(session& s, const json& params);  // navigation.cpp
json hover(session& s, const json& params);
json prepare_rename(session& s, const json& params);  // rename.cpp
json_text rename(session& s, const json& params);     // as text, an edit per use
json document_symbols(session& s, const json& params);
json completion(session& s, const json& params);
json folding_ranges(session& s, const json& params);
json code_actions(session& s, const json& params);
json formatting(session& s, const json& params);  // formatting.cpp: kelfmt's text
json range_formatting(session& s, const json& params);
json inlay_hints(session& s, const json& params);             // inlay_hints.cpp
json semantic_tokens(session& s, const json& params);         // semantic_tokens.cpp
json prepare_call_hierarchy(session& s, const json& params);  // call_hierarchy.cpp
json incoming_calls(session& s, const json& params);
json outgoing_calls(session& s, const json& params);
// The token types and modifiers semantic_tokens sends, by number.
json semantic_tokens_legend();

// The diagnostics of a document, as textDocument/publishDiagnostics sends
// them (diagnostics.cpp).
json diagnostics_of(const document& d);
