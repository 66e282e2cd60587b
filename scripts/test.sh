#!/usr/bin/env bash
# The whole test run on a fresh machine: installs the packages, builds, runs
# every test, then the settings window's tests and the fuzz targets under the
# sanitizers.
# JOBS sets the parallelism of the build and the tests (default: the
# machine's processors). Desktop tests that fail once are run again
# (lib/test-runs.sh); any other failure fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
# shellcheck source=scripts/lib/test-runs.sh
. scripts/lib/test-runs.sh
./scripts/install-deps.sh
./scripts/build.sh
cd build
run_tests() { ctest -j"$jobs" --output-on-failure --timeout 300 "$@"; }
run_desktop_tests_first "window-manager and desktop tests that failed once, run again:"
cd ..
./scripts/sanitize.sh
./scripts/fuzz.sh
