// What the server keeps between messages: the open documents and the
// choices made at initialisation.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>

#include "lsp/documents.h"
#include "lsp/runs.h"

using nlohmann::json;

struct session {
  document_store documents;
  position_encoding encoding = position_encoding::utf16;
  // The compiler set on the command line, in initializationOptions or by
  // workspace/didChangeConfiguration, the latest winning; null: chosen
  // by each source (compiler_for).
  const compiler* setting = nullptr;
  // Whether inlay hints are shown: kel.inlayHints in the settings or in
  // initializationOptions.inlayHints, the latest winning.
  bool inlay_hints = true;
  // Sends a notification to the client.
  std::function<void(const std::string& method, json params)> notify;
  // The runs of the code lenses; last, so that they end first.
  runs_state runs;
};
