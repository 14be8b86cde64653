#include "lsp/documents.h"

#include "frontend/tokens.h"
#include "lsp/scanner_match.h"

namespace {

// The program text is not kept: the diagnostics do not need it, and
// whoever needs it asks for the whole description.
std::unique_ptr<const described_program> checked_compile(const compiler& chosen, std::string_view text) {
  return std::make_unique<const described_program>(
      describe_part(chosen, text, description_part::diagnostics, text_kept::none));
}

}  // namespace

document::document(std::string uri_, std::string text_, std::int64_t version_, const compiler& chosen_,
                   position_encoding encoding)
    : uri(std::move(uri_)),
      text(std::move(text_)),
      version(version_),
      chosen(chosen_),
      lines(text, encoding),
      checked_(checked_compile(chosen_, text)) {}

const described_program& document::described() const {
  if (described_) return *described_;
  described_ = std::make_unique<const described_program>(describe(chosen, text));
  checked_.reset();
  return *described_;
}

const compiler& compiler_for(std::string_view source, const compiler* setting) {
  if (setting != nullptr) return *setting;
  // The header is the scanner's in/out keyword, in any letter case, as
  // the source's first token.
  const scanner_rule* first = first_token(source).match.rule;
  bool has_header = first != nullptr && first->action == rule_action::token && first->token == INOUT;
  return has_header ? kelc_compiler : kelc_basic_compiler;
}

const document& document_store::put(const std::string& uri, std::string text, std::int64_t version,
                                    const compiler* setting, position_encoding encoding) {
  // The version before goes first: the two descriptions of a large
  // document are never held at once. A compile that fails gives the
  // document up anyway.
  open_.erase(uri);
  const compiler& chosen = compiler_for(text, setting);
  auto made = std::make_unique<const document>(uri, std::move(text), version, chosen, encoding);
  auto& kept = open_[uri];
  kept = std::move(made);
  return *kept;
}

const document* document_store::find(const std::string& uri) const {
  auto found = open_.find(uri);
  return found == open_.end() ? nullptr : found->second.get();
}

bool document_store::close(const std::string& uri) { return open_.erase(uri) != 0; }

std::vector<std::string> document_store::uris() const {
  std::vector<std::string> all;
  for (const auto& [uri, kept] : open_) all.push_back(uri);
  return all;
}
