// Code actions: none yet.
#include "lsp/features.h"
#include "lsp/params.h"

json code_actions(session& s, const json& params) {
  document_of(s, params);
  return json::array();
}
