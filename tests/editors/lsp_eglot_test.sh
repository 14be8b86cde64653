#!/bin/bash
# kel-lsp in Emacs with eglot, in batch mode (lsp/eglot_check.el):
#   lsp_eglot_test.sh SOURCE_DIR BUILD_DIR
# The same checks as lsp_nvim_test.sh, with the same expected results.
# Without emacs or eglot (Debian packages emacs-nox, elpa-eglot) the test
# is skipped (status 77).
set -euo pipefail
src=$(cd "$1" && pwd)
build=$(cd "$2" && pwd)

if ! command -v emacs >/dev/null; then
  echo "emacs is not installed: kel-lsp was not tried in Emacs"
  exit 77
fi
if ! emacs --batch --eval "(require 'eglot)" >/dev/null 2>&1; then
  echo "eglot is not installed: kel-lsp was not tried in Emacs"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$src/tests/editors/lsp
cp "$here/mistakes.kel" "$here/layout.kel" "$work/"
# eglot asks the project for the server's root: a repository is one.
git -C "$work" init -q
"$build/kelc" "$work/mistakes.kel" >/dev/null 2>"$work/expected" || true

KEL_WORK=$work KEL_LSP=$build/kel-lsp timeout 60 emacs --batch -l "$here/eglot_check.el" </dev/null >"$work/emacs.log" 2>&1 || {
  cat "$work/emacs.log"
  exit 1
}

. "$here/compare_results.sh"
compare_results Emacs "$work/emacs.log"
