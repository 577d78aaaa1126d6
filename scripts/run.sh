#!/usr/bin/env bash
# Builds the driver module and ddhost, then shows the embedded default device as a host would:
# its menu tree from root_menu. Extra arguments go to `ddhost menu` (e.g. a menu name, --values).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh build >&2
cmake --preset release >&2
cmake --build --preset release -j "$(nproc)" >&2
exec build/release/bin/ddhost menu "$@"
