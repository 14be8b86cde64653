#!/bin/bash
# A planted mistake: the not-declared message goes to standard output.
# Run as: message_on_stdout.sh COMPILER ARG... SOURCE
compiler=$1
shift
(exec -a "$0" "$compiler" "$@") >out.txt 2>err.txt
status=$?
cat out.txt
grep -a "is not declared" err.txt
grep -av "is not declared" err.txt >&2
exit $status
