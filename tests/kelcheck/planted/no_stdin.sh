#!/bin/bash
# A planted mistake: a source that cannot be opened is an error, not read from standard input.
# Run as: no_stdin.sh COMPILER ARG... SOURCE
compiler=$1
shift
[ -e "$1" ] || {
  echo "cannot open $1" >&2
  exit 1
}
exec -a "$0" "$compiler" "$@"
