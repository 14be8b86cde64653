#!/bin/bash
# Another choice on an open point, not a mistake: a compiler that writes
# "\tLIT 0" for a name in an expression that is not declared, where ours
# writes nothing. It compiles the source once as it is, for the messages
# and the status, and once with each such name declared a constant 0 in
# the main block, for the code.
# Run as: refused_text.sh COMPILER ARG... SOURCE
compiler=$1
shift
source=${!#}
(exec -a "$0" "$compiler" "$@") >out.txt 2>err.txt
status=$?
names=$(perl -ne 'print "$1 = 0, " while /\): (\w+) is not declared/g' err.txt)
if [ -n "$names" ] && [ -f "$source" ]; then
  # After the header's ";": into the main block's constants, or as them.
  perl -0777 -pe 'BEGIN { $names = shift; $names =~ s/, $// }
    s/;(\s*)const\b/;$1const $names,/ or s/;/; const $names;/' "$names" "$source" >zero.kel
  set -- "${@:1:$#-1}" zero.kel
  (exec -a "$0" "$compiler" "$@") >out.txt 2>/dev/null
fi
cat out.txt
cat err.txt >&2
exit $status
