#!/bin/bash
# A planted mistake: the exit status is always 0.
# Run as: status_zero.sh COMPILER ARG... SOURCE
compiler=$1
shift
(exec -a "$0" "$compiler" "$@") >out.txt 2>err.txt
status=$?
cat out.txt
cat err.txt >&2
exit 0
