// The documents the client has open: their text as the client last sent it,
// and that text compiled and described by the compiler chosen for it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "describe/describe.h"
#include "lsp/positions.h"

struct document {
  document(std::string uri_, std::string text_, std::int64_t version_, const compiler& chosen,
           position_encoding encoding);
  document(const document&) = delete;
  document& operator=(const document&) = delete;

  const std::string uri;
  const std::string text;
  const std::int64_t version;
  const compiler& chosen;
  const line_index lines;  // over `text`
  // The compile the diagnostics are published from: at first the check
  // made at every change (describe_part, only what the diagnostics need:
  // the diagnostics, where a syntax error stopped, the declarations,
  // blocks and operators, not the program's lines, uses or text); once
  // the whole description is made, that, which holds the same, and the
  // check is let go. A reference to it lasts until described() is asked.
  const described_program& diagnosed() const { return described_ ? *described_ : *checked_; }

  // The whole description, made by the first request that needs it and
  // kept for this version: typing only checks, and the whole description,
  // which costs several times as much, waits until it is asked for.
  const described_program& described() const;

 private:
  mutable std::unique_ptr<const described_program> checked_;
  mutable std::unique_ptr<const described_program> described_;
};

// The compiler for a source when none is set: kelc-basic for a source
// that does not begin with the in/out header, which only kelc-basic
// accepts without one; otherwise kelc.
const compiler& compiler_for(std::string_view source, const compiler* setting);

class document_store {
 public:
  // Compiles `text` and keeps it as the document `uri`, in place of what
  // was kept under that name, which is let go first; if the compile
  // throws, nothing is kept under that name.
  const document& put(const std::string& uri, std::string text, std::int64_t version, const compiler* setting,
                      position_encoding encoding);
  const document* find(const std::string& uri) const;
  // False if it was not open.
  bool close(const std::string& uri);
  // The URIs of the open documents.
  std::vector<std::string> uris() const;

 private:
  std::map<std::string, std::unique_ptr<const document>> open_;
};
