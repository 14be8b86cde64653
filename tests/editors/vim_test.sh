#!/bin/bash
# The vim syntax files in Neovim, headless:
#   vim_test.sh SOURCE_DIR BUILD_DIR
# Opens each example and each source in sources/ with editors/vim first on
# the runtime path: each must be detected as kel, and every span the
# scanner reads must lie in a syntax item of its class (vim_check.lua);
# the compiled gcd example must be detected as the assembly and get its
# items. Then the build is installed under a temporary prefix: the files
# kelc.yaml lists for vim-addon-manager are there, the links on the
# runtime paths of Neovim and vim lead to them, and each editor finds them
# there. Without nvim the test is skipped (status 77).
set -euo pipefail
src=$1
build=$2

if ! command -v nvim >/dev/null; then
  echo "nvim is not installed: the vim syntax was not checked"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$src"/examples/*.kel "$src"/tests/editors/sources/*.kel "$work/"
for source in "$work"/*.kel; do
  "$build/tools/kel-token-spans" "$source" >"$source.spans" 2>/dev/null
done
# Named as the manual pages name compiled programs.
"$build/kelc" "$src/examples/gcd.kel" >"$work/gcd.s"

KEL_WORK=$work nvim --headless --clean --cmd "set runtimepath^=$src/editors/vim" \
  -c "luafile $src/tests/editors/vim_check.lua" </dev/null

failed=0
usr=$work/usr
cmake --install "$build" --prefix "$usr" >/dev/null
listed=$(sed -n 's/^  - //p' "$usr/share/vim/registry/kelc.yaml")
[ "$listed" = "$(cd "$src/editors/vim" && find ftdetect ftplugin syntax -type f | LC_ALL=C sort)" ] || failed=1
for file in $listed; do
  for place in vim/addons vim/vimfiles nvim/site; do
    cmp -s "$usr/share/$place/$file" "$src/editors/vim/$file" || { echo "share/$place/$file: not installed" && failed=1; }
  done
done
found='if &filetype !=# "kel" || synIDattr(synID(3, 1, 1), "name") !=# "kelKeywordInOut" | cquit 1 | endif'
nvim --headless --clean --cmd "set runtimepath^=$usr/share/nvim/site" -c "edit $work/gcd.kel" -c "$found" -c 'qall!' \
  </dev/null || { echo "nvim does not find the installed files" && failed=1; }
if command -v vim >/dev/null; then
  vim -Nu NONE -i NONE -es --cmd "set runtimepath^=$usr/share/vim/vimfiles" -c 'filetype on' -c 'syntax on' \
    -c "edit $work/gcd.kel" -c "$found" -c 'qall!' </dev/null || { echo "vim does not find the installed files" && failed=1; }
fi
exit $failed
