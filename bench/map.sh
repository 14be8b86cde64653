#!/usr/bin/env bash
# kelrun --map (the description written as JSON as it is made) beside the
# plain run of the same source, and kelc's compile of it, on `tree`
# sources of the given depths (16 is about 2.5 MB).
#
#   bench/map.sh [DEPTH ...]                         # default: 14 16
#   BUILDS="$PWD/build-old $PWD/build-bench" bench/map.sh 16
#   CALLGRIND=0 bench/map.sh 18                      # times only
#
# The sources loop for ever: each run stops at its step limit, a million
# steps, with and without --map alike.
#
# Each build directory needs kelrun and kelc (and bench/kelc-measure,
# bench/kelc-generate in the first). A row gives the CPU seconds,
# callgrind's instructions and the peak memory over the source of each,
# the map's size, and the map's CPU time over the run's. See
# bench/README.md.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
builds=${BUILDS:-$root/build-bench}
callgrind=${CALLGRIND:-1}
depths=("$@")
[ ${#depths[@]} -gt 0 ] || depths=(14 16)
first=${builds%% *}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "cpu-seconds peak-KiB" of a run.
measure() {
  "$first/bench/kelc-measure" "$@" 2>/dev/null | awk '{ printf "%.3f %d\n", $4, $2 }'
}

instructions() {
  if [ "$callgrind" != 1 ]; then echo -; return; fi
  # The run's own status (a step limit) is not the script's.
  { valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null || true; } | grep Collected |
    awk '/Collected/ { printf "%.0fM", $4 / 1e6 }'
}

echo "| tree depth (source MB) | build | kelc CPU s | kelc Ir | run CPU s | run Ir | run peak / source | map CPU s | map Ir | map peak / source | map MB | map / run |"
echo "|---|---|---|---|---|---|---|---|---|---|---|---|"
for depth in "${depths[@]}"; do
  "$first/bench/kelc-generate" full tree "$depth" >"$work/source.kel"
  bytes=$(wc -c <"$work/source.kel")
  for build in $builds; do
    read -r kelc_s _ < <(measure "$build/kelc" "$work/source.kel")
    kelc_ir=$(instructions "$build/kelc" "$work/source.kel")
    read -r run_s run_peak < <(measure "$build/kelrun" --max-steps 1000000 "$work/source.kel")
    run_ir=$(instructions "$build/kelrun" --max-steps 1000000 "$work/source.kel")
    read -r map_s map_peak < <(measure "$build/kelrun" --max-steps 1000000 "--map=$work/map.json" "$work/source.kel")
    map_bytes=$(wc -c <"$work/map.json")
    map_ir=$(instructions "$build/kelrun" --max-steps 1000000 "--map=$work/map.json" "$work/source.kel")
    awk -v d="$depth" -v b="$(basename "$build")" -v src="$bytes" -v ks="$kelc_s" -v ki="$kelc_ir" \
      -v rs="$run_s" -v ri="$run_ir" -v rp="$run_peak" -v ms="$map_s" -v mi="$map_ir" -v mp="$map_peak" \
      -v mb="$map_bytes" 'BEGIN {
        printf "| %s (%.1f) | %s | %s | %s | %s | %s | %.0f | %s | %s | %.0f | %.0f | %.1f |\n", d, src / 1048576, b,
          ks, ki, rs, ri, rp * 1024 / src, ms, mi, mp * 1024 / src, mb / 1048576, (rs > 0 ? ms / rs : 0) }'
  done
done
