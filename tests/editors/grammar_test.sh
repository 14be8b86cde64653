#!/bin/bash
# The TextMate grammars against the compilers:
#   grammar_test.sh SOURCE_DIR BUILD_DIR
# Every example, every source in sources/ (keywords in any case, in/out,
# comments side by side, the double quote, operators without blanks, stray
# characters), one with a carriage return, a tab and NUL bytes, and large
# generated programs: kel-token-spans gives each span as the scanner reads
# it, and grammar_check.js wants the same class from kel.tmLanguage.json.
# What the three compilers write from them is checked against
# kelasm.tmLanguage.json. Without node the test is skipped (status 77).
set -euo pipefail
src=$1
build=$2

if ! command -v node >/dev/null || ! command -v npm >/dev/null; then
  echo "node is not installed: the grammars were not checked"
  exit 77
fi
"$src/editors/npm_ci.sh" "$src/tests/editors" "$build/editors/grammar-check"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src"/examples/*.kel "$src"/tests/editors/sources/*.kel "$work/"
printf 'in/out x;\r\nx := 1;\r\n\tx\000y := 2 // tab, NUL and CR\r\n/* NUL \000 in a comment */ x\n' >"$work/bytes.kel"
for shape in "full tree 6" "basic tree 6" "full wide 5" "basic wide 5" "full comments 1" "full block-comment 1" \
  "full comment-flat 1"; do
  # shellcheck disable=SC2086
  "$build/bench/kelc-generate" $shape >"$work/generated-${shape// /-}.kel"
done

for source in "$work"/*.kel; do
  name=${source%.kel}
  if ! "$build/tools/kel-token-spans" "$source" >"$source.spans" 2>"$name.errors"; then
    tail -1 "$name.errors"
    exit 1
  fi
  for compiler in kelc kelc-proc kelc-basic; do
    "$build/$compiler" "$source" >"$name.$compiler.s" 2>/dev/null || true
    [ -s "$name.$compiler.s" ] || rm "$name.$compiler.s"
  done
done

NODE_PATH=$build/editors/grammar-check/node_modules node "$src/tests/editors/grammar_check.js" "$src/editors/textmate" "$work"
