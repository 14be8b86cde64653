#!/bin/bash
# A planted mistake: the parse stack holds one entry fewer, so that a program
# that fills it exactly is refused as one nested once more would be.
# Emulated: when the source does not exhaust the stack but the same source
# with one construct nested once more does, the answer is that one's.
# Run as: stack_short.sh COMPILER ARG... SOURCE
compiler=$1
shift
source=${!#}
(exec -a "$0" "$compiler" "$@") >out.txt 2>err.txt
status=$?
# Only a program that compiles can have been one entry short of the limit.
if [ -f "$source" ] && [ "$status" = 0 ] && [ ! -s err.txt ]; then
  # Each construct that nests, written once more where it first opens (and
  # where it last closes); only a construct the source repeats many times
  # can have filled the stack.
  perl -0777 -ne '
    my @deeper = ([qr/\bbegin\s+/i, qr/\s+end\b/i], [qr/\bwhile\s+1\s+do\s+/i], [qr/\bif\s+1\s+then\s+x\s*:=\s*1\s+else\s+/i],
                  [qr/\bif\s+1\s+then\s+/i], [qr/\(/, qr/\)/], [qr/\bnot\s+/i], [qr/\s*\+\s*1/], [qr/\bx\s*:=\s*1\s*;\s*/i]);
    my $n = 0;
    for my $d (@deeper) {
      my ($open, $close) = @$d;
      my @count = /$open/g;
      next if @count < 16;
      my $s = $_;
      $s =~ s/($open)/$1$1/;
      if ($close) { $s =~ s/(.*)($close)/$1$2$2/s; }
      open(my $f, ">", "deeper-" . $n++ . ".kel") or die; print $f $s; close $f;
    }' "$source"
  for deeper in deeper-*.kel; do
    [ -f "$deeper" ] || continue
    "$compiler" "${@:1:$#-1}" "$deeper" >deeper.out 2>deeper.err
    deeper_status=$?
    if grep -q 'memory exhausted' deeper.err; then
      mv deeper.out out.txt
      mv deeper.err err.txt
      status=$deeper_status
      break
    fi
  done
fi
cat out.txt
cat err.txt >&2
exit $status
