#!/bin/bash
# kel-lsp in Neovim, headless (lsp/nvim_check.lua):
#   lsp_nvim_test.sh SOURCE_DIR BUILD_DIR
# The diagnostics Neovim receives for lsp/mistakes.kel are exactly what
# kelc writes, each on the line its message quotes; the hover on an
# undeclared name gives its message's entry of the index; a definition jumps
# through two levels of hiding; a rename changes the right names; a rename
# that would change a name's meaning is refused. On lsp/layout.kel the
# semantic tokens begin as the compile read it, the inlay hints are the
# addresses and values in lsp/layout.hints, and formatting gives kelfmt's
# text (lsp/layout.formatted), and its code lens Run shows the result of
# its run (lsp/layout.lenses). Without nvim the test is skipped (status 77).
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)

if ! command -v nvim >/dev/null; then
  echo "nvim is not installed: kel-lsp was not tried in Neovim"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$src/tests/editors/lsp
cp "$here/mistakes.kel" "$here/layout.kel" "$work/"
"$build/kelc" "$work/mistakes.kel" >/dev/null 2>"$work/expected" || true

KEL_WORK=$work KEL_LSP=$build/kel-lsp timeout 60 nvim --headless --clean -c "luafile $here/nvim_check.lua" </dev/null

. "$here/compare_results.sh"
compare_results Neovim ""
