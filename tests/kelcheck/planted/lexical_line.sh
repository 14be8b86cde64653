#!/bin/bash
# A planted mistake: a lexical error names the next line.
# Run as: lexical_line.sh COMPILER ARG... SOURCE
compiler=$1
shift
(exec -a "$0" "$compiler" "$@") >out.txt 2>err.txt
status=$?
cat out.txt
perl -pe 's/^LEXICAL ERROR \(Line (\d+)\)/"LEXICAL ERROR (Line " . ($1 + 1) . ")"/e' err.txt >&2
exit $status
