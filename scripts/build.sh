#!/usr/bin/env bash
# Configures and builds the whole tree (programs, tests and benchmarks), or
# only the targets TARGETS names (e.g. TARGETS="daltocfg DaltoScr").
# Arguments go to the configure step (e.g. -DDALTO_BENCH=OFF).
# JOBS sets the build's parallelism (default: the machine's processors);
# BUILD_DIR the build folder (default build/, relative to the project).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${BUILD_DIR:-build}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
# shellcheck disable=SC2086 # TARGETS is a list of names
cmake --build "$build" -j"${JOBS:-$(nproc)}" ${TARGETS:+--target $TARGETS}
