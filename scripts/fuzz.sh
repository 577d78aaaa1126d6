#!/usr/bin/env bash
# Builds the wire decoders' libFuzzer targets (clang, sanitizers) and runs each for a few
# seconds on its seed corpus (fuzz/seeds/<target>.hex, one hex input per line). Any crash or
# sanitizer report fails. FUZZ_SECONDS sets the time per target (default 10).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"
seconds="${FUZZ_SECONDS:-10}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for seeds in fuzz/seeds/*.hex; do
  target="$(basename "$seeds" .hex)"
  corpus="$work/$target"
  mkdir -p "$corpus"
  n=0
  while read -r line; do
    [ -n "$line" ] || continue
    n=$((n + 1))
    printf '%b' "$(printf '%s' "$line" | tr -d ' ' | sed 's/\(..\)/\\x\1/g')" >"$corpus/seed$n"
  done <"$seeds"
  echo "fuzz: $target for ${seconds}s on $n seeds"
  "build/fuzz/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=512 \
    -print_final_stats=0 "$corpus" 2>"$work/$target.log" || {
    tail -n 40 "$work/$target.log" >&2
    echo "fuzz: $target failed" >&2
    exit 1
  }
done
echo "fuzz: every target ran without a finding"
