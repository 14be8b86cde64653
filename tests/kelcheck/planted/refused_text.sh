#!/bin/bash
# Another choice on an open point, not a mistake: a compiler that keeps a
# refused name's text in the code. This one puts the names refused at the
# start of the main block's first line; where it puts them does not matter
# here, only that standard output alone differs.
# Run as: refused_text.sh COMPILER ARG... SOURCE
compiler=$1
shift
(exec -a "$0" "$compiler" "$@") >out.txt 2>err.txt
status=$?
names=$(perl -ne 'print $1 while /\): (\w+) is not (?:declared|a variable|a procedure)/g' err.txt)
perl -pe 'BEGIN { $names = shift } if ($after) { $_ = $names . $_; $after = 0 } $after = 1 if /^aGamma:$/' "$names" out.txt
cat err.txt >&2
exit $status
