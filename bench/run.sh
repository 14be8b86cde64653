#!/usr/bin/env bash
# Benchmark of the three compilers on large generated sources.
#
#   bench/run.sh [CASE[:SIZE] ...]
#
# CASE is tree, wide, nest, comments, block-comment, identifier or small; without
# arguments all of them run. SIZE overrides the default (a depth for tree,
# wide and nest, megabytes for the others). QUICK=1 picks small sizes; REPEAT=N times
# every run N times and keeps the fastest. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-bench
quick=${QUICK:-0}
repeat=${REPEAT:-1}

declare -A default_size=([tree]=20 [wide]=20 [nest]=110 [comments]=40 [block-comment]=40 [identifier]=16)
if [ "$quick" = 1 ]; then
  default_size=([tree]=16 [wide]=16 [nest]=101 [comments]=4 [block-comment]=4 [identifier]=2)
fi
small_runs=$([ "$quick" = 1 ] && echo 200 || echo 1000)

build_all() {
  local log=$build/bench-build.log
  mkdir -p "$build"
  if ! { cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELC_TESTS=OFF &&
         ninja -C "$build" kelc kelc-proc kelc-basic kelc-generate kelc-measure; } >"$log" 2>&1; then
    cat "$log" >&2
    exit 1
  fi
}

# Prints "seconds peak-KiB status cpu-seconds" of the fastest of $repeat runs.
measure() {
  local best="" line
  for ((r = 0; r < repeat; r++)); do
    line=$("$build/bench/kelc-measure" "$@")
    if [ -z "$best" ] || awk -v a="$line" -v b="$best" 'BEGIN { split(a, x); split(b, y); exit !(x[1] < y[1]) }'; then
      best=$line
    fi
  done
  echo "$best"
}

programs_for() { [ "$1" = full ] && echo "kelc kelc-proc" || echo "kelc-basic"; }

print_big_header() {
  printf '%-19s %-10s %8s %8s %8s %8s %8s %9s %8s %8s %8s %8s\n' \
    case program "src MB" "out MB" seconds "MB/s" "peak MB" "peak/out" \
    "cat in s" "cat out" "cat MB" "x floor"
}

# One row: a compiler on one source, beside cat of its source and output.
run_program() {
  local label=$1 program=$2 src=$3 out=$tmp/out err=$tmp/err
  local first status src_bytes out_bytes
  first=$("$build/bench/kelc-measure" -o "$out" "$build/$program" "$src" 2>"$err")
  status=$(echo "$first" | cut -d" " -f3)
  if [ "$status" != 0 ] || [ -s "$err" ]; then
    printf '%-19s %-10s FAILED: status %s, stderr: %s\n' "$label" "$program" "$status" "$(head -c 120 "$err" | head -n 1)"
    failures=$((failures + 1))
    return
  fi
  src_bytes=$(wc -c <"$src")
  out_bytes=$(wc -c <"$out")
  local timed cat_in cat_out
  timed=$(measure "$build/$program" "$src")
  cat_in=$(measure cat "$src")
  cat_out=$(measure cat "$out")
  rm -f "$out"
  awk -v label="$label" -v prog="$program" -v sb="$src_bytes" -v ob="$out_bytes" \
      -v t="$timed" -v ci="$cat_in" -v co="$cat_out" 'BEGIN {
    split(t, r); split(ci, a); split(co, b); M = 1048576
    floor = a[1] + b[1]; catpeak = a[2] > b[2] ? a[2] : b[2]
    # Beside an output of a few bytes the ratio says nothing; leave it out.
    ratio = ob < M ? "-" : sprintf("%.1fx", r[2] * 1024 / ob)
    printf "%-19s %-10s %8.2f %8.2f %8.3f %8.1f %8.1f %9s %8.3f %8.3f %8.1f %7.1fx\n",
      label, prog, sb / M, ob / M, r[1], sb / M / r[1], r[2] / 1024, ratio,
      a[1], b[1], catpeak / 1024, r[1] / floor }'
}

run_case() {
  local name=$1 size=$2 level src
  for level in full basic; do
    src=$tmp/$name.$level.kel
    "$build/bench/kelc-generate" "$level" "$name" "$size" >"$src"
    for program in $(programs_for "$level"); do
      run_program "$name $size" "$program" "$src"
    done
    rm -f "$src"
  done
}

# The examples, each compiled many times, against as many runs of
# /bin/true: what starting a compiler costs.
run_small() {
  printf '\n%-22s %-10s %6s %9s %9s %8s %8s\n' example program runs seconds "ms/run" "peak MB" "x true"
  local base example level program line
  base=$(measure -n "$small_runs" /bin/true)
  awk -v n="$small_runs" -v b="$base" 'BEGIN { split(b, r)
    printf "%-22s %-10s %6d %9.3f %9.3f %8.1f %7.1fx\n", "-", "/bin/true", n, r[1], r[1] * 1000 / n, r[2] / 1024, 1 }'
  for example in "$root"/examples/*.kel; do
    level=basic
    if grep -qiE '^[[:space:]]*in/out' "$example"; then level=full; fi
    for program in $(programs_for "$level"); do
      if ! "$build/$program" "$example" >/dev/null 2>"$tmp/err" || [ -s "$tmp/err" ]; then
        printf '%-22s %-10s FAILED: %s\n' "$(basename "$example")" "$program" "$(head -n 1 "$tmp/err")"
        failures=$((failures + 1))
        continue
      fi
      line=$(measure -n "$small_runs" "$build/$program" "$example")
      awk -v ex="$(basename "$example")" -v prog="$program" -v n="$small_runs" -v t="$line" -v b="$base" 'BEGIN {
        split(t, r); split(b, s)
        printf "%-22s %-10s %6d %9.3f %9.3f %8.1f %7.1fx\n", ex, prog, n, r[1], r[1] * 1000 / n, r[2] / 1024, r[1] / s[1] }'
    done
  done
}

main() {
  local requested=("$@") arg name size
  [ ${#requested[@]} -gt 0 ] || requested=(tree wide nest comments block-comment identifier small)
  for arg in "${requested[@]}"; do
    name=${arg%%:*}
    if [ "$name" != small ] && [ -z "${default_size[$name]+set}" ]; then
      echo "unknown case '$name'; cases: tree wide nest comments block-comment identifier small" >&2
      exit 1
    fi
  done

  build_all
  tmp=$(mktemp -d)
  trap 'rm -rf "$tmp"' EXIT
  failures=0

  local header_done=0
  for arg in "${requested[@]}"; do
    name=${arg%%:*}
    if [ "$name" = small ]; then
      run_small
      continue
    fi
    size=${default_size[$name]}
    [ "$arg" = "$name" ] || size=${arg#*:}
    [ $header_done = 1 ] || { print_big_header; header_done=1; }
    run_case "$name" "$size"
  done
  [ "$failures" = 0 ] || { echo "$failures run(s) failed" >&2; exit 1; }
}

main "$@"
