#!/usr/bin/env bash
# The whole test run on a fresh machine: installs the packages, builds, runs
# every test, then runs the fuzz targets briefly under the sanitizers.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
./scripts/build.sh
(cd build && ctest -j"$(nproc)" --output-on-failure --timeout 300)
./scripts/fuzz.sh
