#!/usr/bin/env bash
# Builds the driver and ddhost, then shows the embedded default device through ddhost.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh >&2
cmake --preset release >&2
cmake --build --preset release -j "$(nproc)" >&2
ddhost=build/release/tools/ddhost
"$ddhost" info
"$ddhost" dump
