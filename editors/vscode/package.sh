#!/bin/bash
# Packages the VS Code extension with vsce:
#   package.sh EDITORS_DIR OUT_DIR VERSION
# Stages the extension in OUT_DIR/vscode (its packages installed with
# npm ci, again only when the lock changes; the grammars from
# EDITORS_DIR/textmate) and writes OUT_DIR/kel-VERSION.vsix. VERSION is the
# project's: the extension's package.json must carry the same.
set -euo pipefail
editors=$1
out=$2
version=$3
stage=$out/vscode

"$editors/npm_ci.sh" "$editors/vscode" "$stage"
rm -rf "$stage/syntaxes"
mkdir -p "$stage/syntaxes"
cp "$editors"/textmate/*.tmLanguage.json "$stage/syntaxes/"
# package.json too: npm_ci.sh copies it only when the lock changes, and a
# new setting changes the manifest alone.
cp "$editors/vscode/package.json" "$editors/vscode/extension.js" "$editors/vscode/language-configuration.json" \
  "$editors/vscode/README.md" "$editors/vscode/.vscodeignore" "$stage/"

declared=$(node -p "require('$stage/package.json').version")
if [ "$declared" != "$version" ]; then
  echo "editors/vscode/package.json has version $declared, the project $version"
  exit 1
fi
# No licence has been chosen and there is no public repository yet.
(cd "$stage" && node_modules/.bin/vsce package --skip-license --allow-missing-repository --out "$out/kel-$version.vsix")
