#!/usr/bin/env bash
# Instructions of the driver against its floor, per operation, under callgrind: counts that do not
# depend on what else the machine runs. Each operation's benchmark runs alone; the inclusive
# counts of its three passes (driver, floor replay, replay's dry pass) give
#   driver / (floor - dry)
# the same ratio the timed benchmark reports. Usage: bench/instructions.sh [filter]
# (a regular expression over the operations' names; default every one). Needs build/bench.
set -euo pipefail
cd "$(dirname "$0")/.."
bench=build/bench/driver_bench
filter=${1:-.}
command -v valgrind >/dev/null || { echo "valgrind is needed (apt-get install valgrind)" >&2; exit 1; }
[ -x "$bench" ] || { echo "build the benchmarks first: cmake --preset bench && cmake --build --preset bench" >&2; exit 1; }
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

mapfile -t operations < <("$bench" --benchmark_list_tests | sed -n 's|^Floor/\(.*\)/manual_time$|\1|p' |
  grep -E -- "$filter")

printf '%-42s %14s %14s %7s\n' "operation (instructions per pass)" driver floor ratio
for operation in "${operations[@]}"; do
  # The operation's name as an exact filter (its parentheses escaped).
  exact=$(printf '^Floor/%s/' "$operation" | sed 's/[()]/\\&/g')
  valgrind --tool=callgrind --callgrind-out-file="$out/cg" \
    "$bench" --benchmark_filter="$exact" --benchmark_min_time=0.1 >/dev/null 2>&1
  # "<count> (..%)  < caller (Nx)" above "* ...::<side>Pass(": the side's inclusive cost and calls.
  callgrind_annotate --inclusive=yes --auto=no --threshold=100 --tree=caller "$out/cg" 2>/dev/null |
    awk -v name="$operation" '
      /< .*measure\(/ { gsub(",", "", $1); cost = $1; calls = $0; sub(/.*\(/, "", calls); sub(/x\).*/, "", calls) }
      /\* .*floor_bench.cpp:.*::driverPass\(/ { per["driver"] = cost / calls }
      /\* .*floor_bench.cpp:.*::floorPass\(/ { per["floor"] = cost / calls }
      /\* .*floor_bench.cpp:.*::dryPass\(/ { per["dry"] = cost / calls }
      END {
        floor = per["floor"] - per["dry"]
        printf "%-42s %14.0f %14.0f %7.3f\n", name, per["driver"], floor,
               (floor > 0 ? per["driver"] / floor : 0)
      }'
done
