#!/usr/bin/env bash
# The whole test run on a fresh machine: installs the packages, builds, runs
# every test, then the settings window's tests and the fuzz targets under the
# sanitizers.
# JOBS sets the parallelism of the build and the tests (default: the
# machine's processors).
#
# Tests that start a window manager or a desktop of their own (ctest label
# "desktop") depend on timing under load: they run apart, first, and each one
# that fails is run once more and named. Every other test runs once; a
# failure fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
./scripts/install-deps.sh
./scripts/build.sh
cd build
run_tests() { ctest -j"$jobs" --output-on-failure --timeout 300 "$@"; }
failed=0
rm -f Testing/Temporary/LastTestsFailed.log
if ! run_tests -L '^desktop$'; then
  echo "window-manager and desktop tests that failed once, run again:"
  sed 's/^[0-9]*:/  /' Testing/Temporary/LastTestsFailed.log
  run_tests --rerun-failed || failed=1
fi
run_tests -LE '^desktop$' || failed=1
[ "$failed" = 0 ] || exit 1
cd ..
./scripts/sanitize.sh
./scripts/fuzz.sh
