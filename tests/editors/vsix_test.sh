#!/bin/bash
# The VS Code extension as packaged:
#   vsix_test.sh SOURCE_DIR BUILD_DIR VERSION
# Builds BUILD_DIR/editors/kel-VERSION.vsix as the target vsix does, and
# checks what it holds: exactly the extension's own files, the grammars as
# they are in editors/textmate, and the packages the extension runs with
# (those its lock does not mark as development ones), vsce not among them.
# Without node, npm or unzip the test is skipped (status 77).
set -euo pipefail
src=$1
build=$2
version=$3

for tool in node npm unzip; do
  if ! command -v $tool >/dev/null; then
    echo "$tool is not installed: the extension was not packaged"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if ! "$src/editors/vscode/package.sh" "$src/editors" "$build/editors" "$version" >"$work/log" 2>&1; then
  cat "$work/log"
  exit 1
fi
vsix=$build/editors/kel-$version.vsix
unzip -l "$vsix"
unzip -Z1 "$vsix" >"$work/files"

failed=0
grep -v '^extension/node_modules/' "$work/files" | sort >"$work/own"
cat >"$work/expected" <<'LIST'
[Content_Types].xml
extension.vsixmanifest
extension/extension.js
extension/language-configuration.json
extension/package.json
extension/readme.md
extension/syntaxes/kel.tmLanguage.json
extension/syntaxes/kelasm.tmLanguage.json
LIST
diff "$work/expected" "$work/own" || failed=1

sed -n 's#^extension/node_modules/\(@[^/]*/[^/]*\|[^@/][^/]*\)/.*#\1#p' "$work/files" | sort -u >"$work/packages"
node -e '
  const lock = require(process.argv[1]);
  for (const [where, entry] of Object.entries(lock.packages))
    if (/^node_modules\/(@[^/]+\/)?[^/]+$/.test(where) && !entry.dev) console.log(where.slice("node_modules/".length));
' "$src/editors/vscode/package-lock.json" | sort >"$work/runtime"
diff "$work/runtime" "$work/packages" || failed=1
grep -qx 'extension/node_modules/vscode-languageclient/node.js' "$work/files" || failed=1

# The packaged extension offers the inlay hints' setting and passes it on,
# names the semantic tokens' own modifiers, and offers the settings of the
# code lenses' runs and passes them on.
unzip -p "$vsix" extension/package.json | node -e '
  const manifest = JSON.parse(require("fs").readFileSync(0, "utf8"));
  const contributes = manifest.contributes;
  const modifiers = contributes.semanticTokenModifiers.map((m) => m.id);
  if (contributes.configuration.properties["kel.inlayHints"].default !== true) process.exit(1);
  if (!modifiers.includes("refused") || !modifiers.includes("level0") || !modifiers.includes("level15")) process.exit(1);
  const properties = contributes.configuration.properties;
  if (properties["kel.kelrun"].default !== "" || properties["kel.runSeconds"].default !== 10) process.exit(1);
' || failed=1
unzip -p "$vsix" extension/extension.js | grep -q "kelrun: settings.get('kelrun') || ''," || failed=1
unzip -p "$vsix" extension/extension.js | grep -q "runSeconds: settings.get('runSeconds') || 10," || failed=1
unzip -p "$vsix" extension/extension.js | grep -q "inlayHints: settings.get('inlayHints') !== false" || failed=1

for grammar in kel kelasm; do
  unzip -p "$vsix" "extension/syntaxes/$grammar.tmLanguage.json" | cmp - "$src/editors/textmate/$grammar.tmLanguage.json" ||
    failed=1
done
exit $failed
