#!/usr/bin/env bash
# kelvm beside lua5.4 on the same algorithms, timed side by side in one run,
# and the load of the largest compiler benchmark's output.
#
#   bench/vm/run.sh              every case at its default size
#   QUICK=1 bench/vm/run.sh      sizes divided by 10
#   REPEAT=5 bench/vm/run.sh     keep the fastest of 5 runs each (default 3)
#   CALLGRIND=1 bench/vm/run.sh  also instructions executed (valgrind), at a hundredth of the size
#
# Columns: wall seconds of kelvm and of lua5.4 (the fastest of REPEAT runs,
# the two interleaved), lua/kelvm (above 1: kelvm is faster), and with
# CALLGRIND=1 the instruction counts of both. Each case first checks that
# both print the same results.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$root/build-bench
quick=${QUICK:-0}
repeat=${REPEAT:-3}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

command -v lua5.4 >/dev/null || { echo "bench/vm: lua5.4 is needed (apt-get install lua5.4)" >&2; exit 1; }
mkdir -p "$build"
if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELC_TESTS=OFF &&
       ninja -C "$build" kelc kelvm kelc-generate kelc-measure; } >"$tmp/build.log" 2>&1; then
  cat "$tmp/build.log" >&2
  exit 1
fi
measure=$build/bench/kelc-measure

# case:size (arithmetic's sum grows as n^3 / 21: 5000000 keeps it in 64 bits)
cases=(loop:50000000 arithmetic:5000000 nested:5000 calls:10000000)

seconds() { "$measure" "$@" | awk '{ print $1 }'; }  # wall time of one run
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (b == "" || a < b) ? a : b }'; }

instructions() {  # instructions executed by "$@" under callgrind
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF } / refs:/ { gsub(",", "", $NF); print $NF }' | tail -n 1
}

printf '%-12s %10s %9s %9s %10s' case n kelvm lua5.4 lua/kelvm
[ "${CALLGRIND:-0}" = 1 ] && printf ' %14s %14s %10s' "kelvm Ir" "lua5.4 Ir" "Ir ratio"
printf '\n'
for entry in "${cases[@]}"; do
  name=${entry%%:*}
  n=${entry#*:}
  if [ "$quick" = 1 ]; then
    if [ "$name" = nested ]; then n=$((n / 3)); else n=$((n / 10)); fi
  fi
  "$build/kelc" "$here/$name.kel" >"$tmp/$name.s"
  ours=$("$build/kelvm" "$tmp/$name.s" "$n")
  theirs=$(lua5.4 "$here/$name.lua" "$n")
  if [ "$ours" != "$theirs" ]; then
    echo "$name: kelvm and lua5.4 disagree: $(echo $ours) / $(echo $theirs)" >&2
    exit 1
  fi
  k="" l=""
  for ((r = 0; r < repeat; r++)); do  # interleaved, so that both see the same machine load
    k=$(smaller "$(seconds "$build/kelvm" "$tmp/$name.s" "$n")" "$k")
    l=$(smaller "$(seconds lua5.4 "$here/$name.lua" "$n")" "$l")
  done
  printf '%-12s %10s %9.3f %9.3f %9.2fx' "$name" "$n" "$k" "$l" "$(awk -v a="$l" -v b="$k" 'BEGIN { print a / b }')"
  if [ "${CALLGRIND:-0}" = 1 ]; then
    if [ "$name" = nested ]; then small=$((n / 10)); else small=$((n / 100)); fi
    ki=$(instructions "$build/kelvm" "$tmp/$name.s" "$small")
    li=$(instructions lua5.4 "$here/$name.lua" "$small")
    printf ' %14s %14s %9.2fx' "$ki" "$li" "$(awk -v a="$li" -v b="$ki" 'BEGIN { print a / b }')"
  fi
  printf '\n'
done

# Loading: the output of the compiler benchmark's largest case (tree 20,
# about 110 MB), loaded and stopped before the first step.
depth=$([ "$quick" = 1 ] && echo 16 || echo 20)
"$build/bench/kelc-generate" full tree "$depth" >"$tmp/tree.kel"
"$build/kelc" "$tmp/tree.kel" >"$tmp/tree.s"
rm "$tmp/tree.kel"
bytes=$(wc -c <"$tmp/tree.s")
best="" peak=""
for ((r = 0; r < repeat; r++)); do
  read -r t p status < <("$measure" "$build/kelvm" --max-steps 0 "$tmp/tree.s" 2>/dev/null)
  if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t peak=$p; fi
done
awk -v t="$best" -v p="$peak" -v b="$bytes" -v d="$depth" 'BEGIN {
  M = 1048576
  printf "\nload tree %d: %.1f MB of assembly in %.3f s, peak %.1f MB (%.2f of the file)\n", d, b / M, t, p / 1024, p * 1024 / b }'
