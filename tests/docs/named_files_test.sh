#!/bin/bash
# Every file that docs/architecture.md names in backquotes exists: by its
# path from the top of the tree, or, where it is named within the folder its
# paragraph is about (`recorder.cpp`), as a file of that name somewhere in
# the tree. A rename that leaves the page behind fails here.
set -euo pipefail
root=$1
cd "$root"
status=0
while read -r name; do
  [ -e "$name" ] && continue
  if [[ $name != */* ]] && find . -path ./build\* -prune -o -name "$name" -print | grep -q .; then
    continue
  fi
  # A pattern such as `automaton*.cpp` names the files it matches.
  if [[ $name == *\** ]] && compgen -G "*/$name" >/dev/null; then
    continue
  fi
  echo "docs/architecture.md names $name, which is not in the tree"
  status=1
done < <(grep -oE '`[A-Za-z0-9_./*-]+\.(cpp|h|def|cmake|sh|js|html|css|md|txt|json|el|lua)`' docs/architecture.md |
  tr -d '`' | sort -u)
exit $status
