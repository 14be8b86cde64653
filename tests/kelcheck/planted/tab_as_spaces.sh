#!/bin/bash
# A planted mistake: instructions are indented with four spaces, not a tab.
# Run as: tab_as_spaces.sh COMPILER ARG... SOURCE
compiler=$1
shift
(exec -a "$0" "$compiler" "$@") >out.txt 2>err.txt
status=$?
perl -pe 's/^\t/    /' out.txt
cat err.txt >&2
exit $status
