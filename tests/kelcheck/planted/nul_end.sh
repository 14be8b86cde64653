#!/bin/bash
# A planted mistake: a NUL byte ends the source.
# Run as: nul_end.sh COMPILER ARG... SOURCE
compiler=$1
shift
if [ -f "$1" ]; then
  perl -0777 -pe 's/\0.*//s' "$1" >cut.kel
  shift
  set -- cut.kel "$@"
fi
exec -a "$0" "$compiler" "$@"
