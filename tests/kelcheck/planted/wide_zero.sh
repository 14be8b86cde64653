#!/bin/bash
# Another choice on an open point, not a mistake: a compiler that writes
# "\tLIT 0" for a number beyond 2147483647, where ours writes its digits.
# Run as: wide_zero.sh COMPILER ARG... SOURCE
compiler=$1
shift
(exec -a "$0" "$compiler" "$@") >out.txt 2>err.txt
status=$?
perl -pe 's/^\tLIT (\d+)$/$1 > 2147483647 ? "\tLIT 0" : $&/e' out.txt
cat err.txt >&2
exit $status
