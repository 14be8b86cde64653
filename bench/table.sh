#!/usr/bin/env bash
# The bench table: instructions, CPU time and peak memory of the compilers
# beside the floor, all measured in one run.
#
# The floor (kelc-floor, bench/floor.cpp) is what any compiler run has to
# do, done the plainest way: read the source whole, one minimal tokenizer
# pass over it, render the compiler's output from compact instruction
# records (made from that output beforehand, not timed) and write the
# bytes. A compiler keeps its code and renders text from it too, so the
# rendering belongs in the floor. Its output is checked to be the
# compiler's, byte for byte. The row "copy floor" (kelc-floor --copy)
# copies the output file in place of rendering, for reference; "x floor"
# is always against the rendering floor.
#
#   bench/table.sh [CASE:SIZE ...]
#
# CASE is any case of kelc-generate, or small (the examples). Defaults:
# tree:18 tree:20 wide:20 block-comment:64 comment-dense:64 comment-flat:64
# blank:64 blank-lines:64 identifier:16 small.
# BUILDS="DIR ..." compares the compilers of several build directories
# side by side (default: build-bench, which the script builds in Release);
# CALLGRIND=0 leaves out the instruction counts; REPEAT=N (default 3) keeps
# the least CPU time of N runs. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
repeat=${REPEAT:-3}
callgrind=${CALLGRIND:-1}
read -r -a builds <<<"${BUILDS:-$build}"

build_tools() {
  mkdir -p "$build"
  if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELC_TESTS=OFF &&
         ninja -C "$build" kelc kelc-proc kelc-basic kelc-generate kelc-measure kelc-floor; } >"$build/table-build.log" 2>&1; then
    cat "$build/table-build.log" >&2
    exit 1
  fi
}

# Instructions of one run (callgrind's "Collected"), or - when left out.
instructions() {
  [ "$callgrind" = 1 ] || { echo -; return; }
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected :/ { print $NF }'
}

# "cpu-seconds peak-KiB" of the least CPU time of $repeat runs; fails
# unless the command exits with status 0.
cpu_and_peak() {
  local best="" line
  for ((r = 0; r < repeat; r++)); do
    line=$("$build/bench/kelc-measure" "$@")
    [ "$(echo "$line" | cut -d' ' -f3)" = 0 ] || { echo "status $(echo "$line" | cut -d' ' -f3)" >&2; return 1; }
    line=$(echo "$line" | awk '{ print $4, $2 }')
    if [ -z "$best" ] || awk -v a="$line" -v b="$best" 'BEGIN { split(a, x); split(b, y); exit !(x[1] < y[1]) }'; then
      best=$line
    fi
  done
  echo "$best"
}

header() {
  printf '%-18s %-10s %-14s %7s %7s %8s %8s %7s %7s %8s %8s %8s %7s\n' \
    case program build "src MB" "out MB" "Ir/out B" "Ir/src B" "CPU s" "GB/s" "peak MB" "peak/out" "peak/src" "x floor"
}

# row LABEL PROGRAM BUILD SRC-BYTES OUT-BYTES IR "CPU PEAK" FLOOR-CPU
row() {
  awk -v label="$1" -v prog="$2" -v b="$3" -v sb="$4" -v ob="$5" -v ir="$6" -v cp="$7" -v fc="$8" 'BEGIN {
    split(cp, c); M = 1048576; peak = c[2] * 1024
    per_out = ir == "-" || ob < M ? "-" : sprintf("%.1f", ir / ob)
    per_src = ir == "-" ? "-" : sprintf("%.1f", ir / sb)
    ratio_out = ob < M ? "-" : sprintf("%.2f", peak / ob)
    ratio_src = sb < M ? "-" : sprintf("%.2f", peak / sb)
    gbs = c[1] > 0 ? sprintf("%.2f", sb / c[1] / 1e9) : "-"
    xf = fc > 0 ? sprintf("%.1fx", c[1] / fc) : "-"
    printf "%-18s %-10s %-14s %7.1f %7.1f %8s %8s %7.3f %7s %8.1f %8s %8s %7s\n",
      label, prog, b, sb / M, ob / M, per_out, per_src, c[1], gbs, peak / M, ratio_out, ratio_src, xf }'
}

# The floor rows: rendering (sets floor_cpu for the rows below it), then
# copying. The records are made once, untimed, and must render the
# compiler's output ($tmp/out) exactly.
run_floors() {
  local label=$1 src=$2 src_bytes=$3 out_bytes=$4 floor=$build/bench/kelc-floor line
  "$floor" --records "$tmp/out" >"$tmp/records"
  "$floor" "$src" "$tmp/records" >"$tmp/other"
  cmp -s "$tmp/out" "$tmp/other" || { echo "$label: kelc-floor renders other bytes than the compiler" >&2; exit 1; }
  line=$(cpu_and_peak "$floor" "$src" "$tmp/records")
  floor_cpu=${line%% *}
  row "$label" floor - "$src_bytes" "$out_bytes" "$(instructions "$floor" "$src" "$tmp/records")" "$line" "$floor_cpu"
  line=$(cpu_and_peak "$floor" --copy "$src" "$tmp/out")
  row "$label" "copy floor" - "$src_bytes" "$out_bytes" "$(instructions "$floor" --copy "$src" "$tmp/out")" "$line" "$floor_cpu"
}

programs_for() { [ "$1" = full ] && echo "kelc kelc-proc" || echo "kelc-basic"; }

# One case at one level: the floor row, then every program of every build.
run_level() {
  local label=$1 level=$2 src=$3 out=$tmp/out err=$tmp/err
  local program dir first src_bytes out_bytes line
  first=$(programs_for "$level" | cut -d' ' -f1)
  if ! "${builds[0]}/$first" "$src" >"$out" 2>"$err" || [ -s "$err" ]; then
    echo "$label: $first fails: $(head -c 200 "$err")" >&2
    exit 1
  fi
  src_bytes=$(wc -c <"$src")
  out_bytes=$(wc -c <"$out")
  run_floors "$label" "$src" "$src_bytes" "$out_bytes"
  for program in $(programs_for "$level"); do
    for dir in "${builds[@]}"; do
      "$dir/$program" "$src" >"$tmp/other" 2>"$err" || true
      cmp -s "$out" "$tmp/other" && [ ! -s "$err" ] || { echo "$label: $dir/$program differs or fails" >&2; exit 1; }
      line=$(cpu_and_peak "$dir/$program" "$src")
      row "$label" "$program" "$(basename "$dir")" "$src_bytes" "$out_bytes" \
        "$(instructions "$dir/$program" "$src")" "$line" "$floor_cpu"
    done
  done
}

run_case() {
  local name=${1%%:*} size=${1#*:} level src
  for level in full basic; do
    src=$tmp/$name.$level.kel
    "$build/bench/kelc-generate" "$level" "$name" "$size" >"$src"
    run_level "$name $size" "$level" "$src"
    rm -f "$src"
  done
}

# The examples: CPU milliseconds and instructions of one compile, peak KiB.
run_small() {
  local example level program dir line runs=200
  printf '\n%-22s %-10s %-14s %9s %9s %8s\n' example program build "CPU ms" "Ir" "peak MB"
  for example in "$root"/examples/*.kel; do
    level=basic
    if grep -qiE '^[[:space:]]*in/out' "$example"; then level=full; fi
    for program in $(programs_for "$level"); do
      for dir in "${builds[@]}"; do
        line=$("$build/bench/kelc-measure" -n "$runs" "$dir/$program" "$example")
        awk -v ex="$(basename "$example")" -v p="$program" -v b="$(basename "$dir")" -v n="$runs" \
            -v t="$line" -v ir="$(instructions "$dir/$program" "$example")" 'BEGIN { split(t, r)
          printf "%-22s %-10s %-14s %9.3f %9s %8.1f\n", ex, p, b, r[4] * 1000 / n, ir, r[2] / 1024 }'
      done
    done
  done
}

main() {
  local requested=("$@") arg
  [ ${#requested[@]} -gt 0 ] || requested=(tree:18 tree:20 wide:20 block-comment:64 comment-dense:64
    comment-flat:64 blank:64 blank-lines:64 identifier:16 small)
  build_tools
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  header
  for arg in "${requested[@]}"; do
    if [ "$arg" = small ]; then run_small; else run_case "$arg"; fi
  done
}

main "$@"
