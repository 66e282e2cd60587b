#!/usr/bin/env bash
# Builds the settings window's tests (test_config and the libraries it links,
# nothing else) with clang under AddressSanitizer and UndefinedBehaviorSanitizer
# in a build folder of their own and runs them. Any report of the sanitizers
# ends its test with a failure. clang builds this in half the processor time
# gcc takes.
# JOBS sets the parallelism of the build and the tests (default: the machine's
# processors); SANITIZE_BUILD_DIR the build folder (default build-sanitize/).
#
# Window-manager tests (ctest label "desktop") that fail once are run again
# (lib/test-runs.sh), unless their output holds a sanitizer's report.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
# shellcheck source=scripts/lib/test-runs.sh
. scripts/lib/test-runs.sh
build=${SANITIZE_BUILD_DIR:-build-sanitize}
CC=clang-14 CXX=clang++-14 BUILD_DIR=$build TARGETS=test_config JOBS=$jobs ./scripts/build.sh \
  -DDALTO_SANITIZE=ON -DDALTO_BENCH=OFF
cd "$build"
# Qt keeps allocations until the process ends that the leak check would report.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
# Only test_config is built: the other programs' placeholders are left out.
run_tests() { ctest -j"$jobs" --output-on-failure --timeout 300 -E '_NOT_BUILT$' "$@"; }
# A sanitizer's report.
failure_stands() { grep -qE 'ERROR: AddressSanitizer|runtime error:' Testing/Temporary/LastTest.log; }
run_desktop_tests_first "window-manager tests that failed once under the sanitizers, run again:"
