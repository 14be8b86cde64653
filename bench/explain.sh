#!/usr/bin/env bash
# The compiler view's steps as JSON (what the page's module answers with,
# kelrun --explain=json) beside kelrun --explain's text of the same
# compile, on `tree` sources of the given depths (each two deeper is about
# four times the source).
#
#   bench/explain.sh [DEPTH ...]                     # default: 6 8 10
#   BUILDS="$PWD/build-old $PWD/build-bench" bench/explain.sh 4 6 8
#   CALLGRIND=0 bench/explain.sh 10 12               # times only
#
# Each build directory needs kelrun and bench/kelc-explain-json (and
# bench/kelc-measure, bench/kelc-generate in the first). A row gives the
# bytes, the CPU seconds, the instructions (callgrind) and the peak memory
# of each, and the JSON's size over the text's. See bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
builds=${BUILDS:-$root/build-bench}
callgrind=${CALLGRIND:-1}
depths=("$@")
[ ${#depths[@]} -gt 0 ] || depths=(6 8 10)
first=${builds%% *}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "cpu-seconds peak-MB" of a run, its output in $work/out.
measure() {
  "$first/bench/kelc-measure" -o "$work/out" "$@" | awk '{ printf "%.3f %.1f\n", $4, $2 / 1024 }'
}

instructions() {
  if [ "$callgrind" != 1 ]; then echo -; return; fi
  { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null || true; } |
    awk '/Collected/ { printf "%.1fM", $4 / 1e6 }'
}

echo "| tree depth (source KB) | build | text KB | text CPU s | text Ir | JSON KB | JSON CPU s | JSON Ir | JSON peak MB | JSON / text |"
echo "|---|---|---|---|---|---|---|---|---|---|"
for depth in "${depths[@]}"; do
  "$first/bench/kelc-generate" full tree "$depth" >"$work/source.kel"
  size=$(awk -v b="$(wc -c <"$work/source.kel")" 'BEGIN { printf "%.1f", b / 1024 }')
  for build in $builds; do
    read -r text_s _ < <(measure "$build/kelrun" --explain "$work/source.kel")
    text_bytes=$(wc -c <"$work/out")
    text_ir=$(instructions "$build/kelrun" --explain "$work/source.kel")
    read -r json_s json_peak < <(measure "$build/bench/kelc-explain-json" kelc "$work/source.kel")
    json_bytes=$(wc -c <"$work/out")
    json_ir=$(instructions "$build/bench/kelc-explain-json" kelc "$work/source.kel")
    awk -v d="$depth ($size)" -v b="$(basename "$build")" -v tb="$text_bytes" -v ts="$text_s" -v ti="$text_ir" \
      -v jb="$json_bytes" -v js="$json_s" -v ji="$json_ir" -v jp="$json_peak" \
      'BEGIN { printf "| %s | %s | %.0f | %s | %s | %.0f | %s | %s | %s | %.1f |\n", d, b, tb / 1024, ts, ti, jb / 1024, js, ji, jp, jb / tb }'
  done
done
