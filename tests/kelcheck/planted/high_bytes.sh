#!/bin/bash
# Another choice on an open point, not a mistake: a compiler that skips
# every byte above 127 as it skips white space.
# Run as: high_bytes.sh COMPILER ARG... SOURCE
compiler=$1
shift
if [ -f "$1" ]; then
  perl -0777 -pe 's/[\x80-\xff]/ /g' "$1" >plain.kel
  shift
  set -- plain.kel "$@"
fi
exec -a "$0" "$compiler" "$@"
