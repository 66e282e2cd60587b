#!/usr/bin/env bash
# The whole test run on a fresh machine: installs the packages, builds, runs
# every test, then runs the fuzz targets briefly under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
# Window-manager and real-desktop tests depend on timing under load: a test
# that fails is run once more before the run counts as failed.
(cd build && ctest -j"$(nproc)" --output-on-failure --timeout 300 --repeat until-pass:2)
./scripts/fuzz.sh
