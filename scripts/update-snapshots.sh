#!/usr/bin/env bash
# Rewrites the golden snapshots under tests/ddhost/snapshots/ from what the driver does now:
# `ddhost dump --json` and the traces of every operation on every item, per configuration.
# Only for a deliberate change of the description: review `git diff tests/ddhost/snapshots` and
# commit the snapshots with the change, saying why in one line. CI never runs this.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh test
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target ddhost_tests
TARN_UPDATE_SNAPSHOTS=1 build/dev/ddhost_tests --gtest_filter='Configurations/*Snapshot*'
git status --short tests/ddhost/snapshots
