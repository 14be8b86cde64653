#!/bin/bash
# A planted mistake: the not-declared message lacks its newline.
# Run as: message_newline.sh COMPILER ARG... SOURCE
compiler=$1
shift
(exec -a "$0" "$compiler" "$@") >out.txt 2>err.txt
status=$?
cat out.txt
perl -pe 's/ is not declared\n/ is not declared/' err.txt >&2
exit $status
