#!/usr/bin/env bash
# kelrun's compile-and-run beside kelc's compile of the same source, in
# instructions (callgrind) and in time, side by side in one run.
#
#   bench/kelrun.sh                  the examples and generated sources of tree and wide at depth 14
#   bench/kelrun.sh tree:16 wide:12  chosen generated sources
#   REPEAT=5 bench/kelrun.sh         keep the fastest of 5 timings each (default 3)
#   BUILD=DIR bench/kelrun.sh        the programs of another Release build (default build-bench)
#
# kelrun runs each generated source with --max-steps 1000 (their loops do
# not end for the header's zeros), so what it costs is the compile, the
# grouping check, the load and the machine's start; each example with the
# values its NAME.expected gives, beside the compiler kelrun runs for it.
# Columns: instructions of the compiler and of kelrun and their ratio,
# then the wall seconds of both.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
build=${BUILD:-$root/build-bench}
repeat=${REPEAT:-3}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

command -v valgrind >/dev/null || { echo "bench/kelrun.sh: valgrind is needed" >&2; exit 1; }
if [ -z "${BUILD:-}" ]; then
  mkdir -p "$build"
  if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELC_TESTS=OFF &&
         ninja -C "$build" kelc kelc-proc kelc-basic kelrun kelc-generate kelc-measure; } >"$tmp/build.log" 2>&1; then
    cat "$tmp/build.log" >&2
    exit 1
  fi
fi
measure=$build/bench/kelc-measure

instructions() {  # instructions executed by "$@", whatever its status
  { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null || true; } |
    awk '/Collected :/ { print $NF } / refs:/ { gsub(",", "", $NF); print $NF }' | tail -n 1
}
seconds() { { "$measure" "$@" 2>/dev/null || true; } | awk '{ print $1 }'; }  # a run may end with its status
fastest() {  # the fastest of REPEAT wall times of "$@"
  local best="" t
  for ((r = 0; r < repeat; r++)); do
    t=$(seconds "$@")
    best=$(awk -v a="$t" -v b="$best" 'BEGIN { print (b == "" || a < b) ? a : b }')
  done
  echo "$best"
}

row() {  # row NAME COMPILER SOURCE KELRUN-ARGUMENTS...
  local name=$1 compiler=$2 source=$3
  shift 3
  local ci ri
  ci=$(instructions "$build/$compiler" "$source")
  ri=$(instructions "$build/kelrun" "$@")
  printf '%-14s %-10s %9s %14s %14s %7.2fx %9.4f %9.4f\n' "$name" "$compiler" "$(wc -c <"$source")" "$ci" "$ri" \
    "$(awk -v a="$ri" -v b="$ci" 'BEGIN { print a / b }')" "$(fastest "$build/$compiler" "$source")" \
    "$(fastest "$build/kelrun" "$@")"
}

printf '%-14s %-10s %9s %14s %14s %8s %9s %9s\n' source compiler bytes "compiler Ir" "kelrun Ir" ratio "comp. s" "kelrun s"
if [ $# -eq 0 ]; then
  for example in "$root"/examples/*.kel; do
    # NAME.expected opens with the kelrun command line of its cases (its
    # --basic or --proc), and its first case gives the header's values.
    expected=${example%.kel}.expected
    option=$(head -n 1 "$expected" | grep -o -e '--basic' -e '--proc' || true)
    compiler=kelc${option:+-${option#--}}
    read -r -a values < <(grep -m 1 -e '->' "$expected" | sed 's/->.*//')
    row "$(basename "$example" .kel)" "$compiler" "$example" $option "$example" "${values[@]}"
  done
  set -- tree:14 wide:14
fi
for entry in "$@"; do
  name=${entry%%:*}
  depth=${entry#*:}
  "$build/bench/kelc-generate" full "$name" "$depth" >"$tmp/$name.kel"
  row "$name $depth" kelc "$tmp/$name.kel" --max-steps 1000 "$tmp/$name.kel"
done
