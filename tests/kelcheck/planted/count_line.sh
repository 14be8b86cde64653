#!/bin/bash
# A planted mistake: the count of syntax errors is left out.
# Run as: count_line.sh COMPILER ARG... SOURCE
compiler=$1
shift
(exec -a "$0" "$compiler" "$@") >out.txt 2>err.txt
status=$?
cat out.txt
perl -ne 'print unless /^ \d+ syntactic errors/' err.txt >&2
exit $status
