#!/usr/bin/env bash
# Builds everything with the sanitizers on and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
cmake --preset dev
cmake --build --preset dev -j "$(nproc)"
ctest --preset dev -j "$(nproc)"
# The wire decoders under libFuzzer, a few seconds each.
scripts/fuzz.sh
