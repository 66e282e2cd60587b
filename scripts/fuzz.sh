#!/usr/bin/env bash
# Builds the libFuzzer targets with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer and runs each one briefly.
# JOBS sets the build's parallelism and how many targets run at once (default:
# the machine's processors). FUZZ_SECONDS sets the time per target; by default
# 20 seconds, less where the targets take more than three rounds of JOBS, so
# that the runs take about a minute (at least 5 seconds a target).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "JOBS must be a whole number above 0, not \"$jobs\"" >&2; exit 2; }
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DDALTO_FUZZ=ON -DDALTO_TESTS=OFF -DDALTO_BENCH=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$jobs"
mapfile -t targets < <(find build-fuzz/tests/fuzz -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort)
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets built" >&2; exit 1; }
if [ -n "${FUZZ_SECONDS:-}" ]; then
  seconds=$FUZZ_SECONDS
else
  seconds=$((60 * jobs / ${#targets[@]}))
  seconds=$((seconds > 20 ? 20 : seconds < 5 ? 5 : seconds))
fi

declare -A running=() # pid -> target name
failed=0
# Waits for one run to end and reports it.
finish_one() {
  local pid status
  wait -n -p pid "${!running[@]}" && status=0 || status=$?
  local name=${running[$pid]}
  unset "running[$pid]"
  if [ "$status" = 0 ]; then echo "fuzz $name: ok"; else echo "fuzz $name: FAILED"; tail -n 40 "build-fuzz/$name.log"; failed=1; fi
}
for t in "${targets[@]}"; do
  [ ${#running[@]} -lt "$jobs" ] || finish_one
  name=$(basename "$t")
  corpus=build-fuzz/corpus/$name; mkdir -p "$corpus"
  seeds=tests/fuzz/seeds/${name#fuzz_}
  args=("$corpus"); [ -d "$seeds" ] && args+=("$seeds")
  "$t" -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 -print_final_stats=0 \
    "${args[@]}" >"build-fuzz/$name.log" 2>&1 &
  running[$!]=$name
done
while [ ${#running[@]} -gt 0 ]; do finish_one; done
exit $failed
