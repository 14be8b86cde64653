#!/bin/bash
# A planted mistake: the labels are numbered in the wrong order.
# Run as: label_order.sh COMPILER ARG... SOURCE
compiler=$1
shift
(exec -a "$0" "$compiler" "$@") >out.txt 2>err.txt
status=$?
perl -pe 's/\ba(\d+)\b/"a" . ($1 ^ 1)/ge' out.txt
cat err.txt >&2
exit $status
