#!/bin/bash
# A planted mistake: the newlines inside a block comment are not counted.
# Run as: comment_lines.sh COMPILER ARG... SOURCE
compiler=$1
shift
if [ -f "$1" ]; then
  perl -0pe 's{/\*.*?\*/}{($c = $&) =~ s/\n/ /g; $c}gse' "$1" >flat.kel
  shift
  set -- flat.kel "$@"
fi
exec -a "$0" "$compiler" "$@"
