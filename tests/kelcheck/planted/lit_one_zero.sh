#!/bin/bash
# A planted mistake: the number 1 is written as 0. In a program with a
# number beyond 2147483647 too, it is still a fault: it is not at that
# number's line.
# Run as: lit_one_zero.sh COMPILER ARG... SOURCE
compiler=$1
shift
(exec -a "$0" "$compiler" "$@") >out.txt 2>err.txt
status=$?
perl -pe 's/^\tLIT 1$/\tLIT 0/' out.txt
cat err.txt >&2
exit $status
