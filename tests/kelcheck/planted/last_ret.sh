#!/bin/bash
# A planted mistake: the program's last RET is left out.
# Run as: last_ret.sh COMPILER ARG... SOURCE
compiler=$1
shift
(exec -a "$0" "$compiler" "$@") >out.txt 2>err.txt
status=$?
if [ "$status" = 0 ]; then head -n -1 out.txt; else cat out.txt; fi
cat err.txt >&2
exit $status
