#!/usr/bin/env bash
# Reruns the overlapping-runs and killed-runs case of daltocfg -ChangeNow at full
# length and prints its figures: runs, failed runs, kills, torn files, lost
# updates and stray temporary files (all but runs and kills are to be zero).
#
#   tests/stress-change.sh [build folder]     (default: build)
#
# ROUNDS (70 rounds of 6 overlapping runs) and KILLS (500 runs killed at random
# moments) may be set in the environment; DALTOCFG_UNDER_TEST=path puts another
# daltocfg build to the same test.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
DALTO_STRESS_ROUNDS=${ROUNDS:-70} DALTO_STRESS_KILLS=${KILLS:-500} \
  "$build/tests/test_apps" --gtest_filter='DaltoCfgTest.OverlappingAndKilledRunsLeaveWholeFilesAndEveryUpdate' |
  grep -E '^\[ *(FIGURES|FAILED|OK) *\]' || true
