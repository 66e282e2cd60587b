#!/usr/bin/env bash
# How soon "DaltoScr /s" ends after input while it loads a large picture: a
# 48 MP (8000x6000) progressive JPEG of a photo-like texture, stretched on a
# 1920x1080 display. Each run shows the saver, waits until its worker is into
# the picture (the first picture starts 300 ms after the window), moves the
# mouse with xdotool and measures from the input to the window's unmap and to
# the process's exit; the moment of the input moves through the load from run
# to run (runs whose load had ended by then are left out). The reference, in
# the same run: the same input while nothing loads yet, before the first tick.
# Prints the medians, the largest times and the ratio of the medians of RUNS
# runs each (default 9).
#
#   bench/saver_close_timing.sh [build folder]     (default: build)
#
# Exits with 1 when the largest time to the exit while loading is over
# LIMIT_MS (default 200).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${RUNS:-9}
limit=${LIMIT_MS:-200}

. bench/timing_helpers.sh
require_programs apps/DaltoScr/DaltoScr
for tool in convert cjpeg xdotool xev; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed (scripts/install-deps.sh)" >&2; exit 2; }
done
make_work_folder saver-close

# ---- the picture: fractal clouds with a photograph's grain (18 MB) ----
mkdir -p "$work/pictures"
convert -size 2000x1500 -seed 7 plasma:fractal -resize 8000x6000 -attenuate 0.8 +noise Gaussian -depth 8 ppm:- |
  cjpeg -progressive -quality 90 >"$work/pictures/Large.jpg"

home=$work/home
program=$home/program
make_home "$home" apps/DaltoScr/DaltoScr
mkdir -p "$program/images"
ln "$work/pictures/Large.jpg" "$program/images/Large.jpg"
one_picture_scheme "$program" Large Large.jpg
cat >"$program/config/ImgOpts.xml" <<'EOF'
<ImageOptions Version="1">
    <SchemeName>Large</SchemeName>
    <WallpaperStyle>STRETCH</WallpaperStyle>
</ImageOptions>
EOF
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime
start_xvfb 1920x1080x24

# Polls every 5 ms until the command succeeds; fails after 20 s.
poll() {
  local tries
  for ((tries = 0; tries < 4000; tries++)); do
    "$@" && return 0
    sleep 0.005
  done
  return 1
}
# Whether process $1 holds the picture open: its worker is loading it.
loading() { ls -l "/proc/$1/fd" 2>/dev/null | grep -q 'Large\.jpg'; }

# one_run <milliseconds into the load, or "idle">: prints "<to unmap> <to
# exit>" in ms, or nothing when the load had ended before the input.
one_run() {
  local into=$1 saver window events xev_pid watcher input exited still=1
  xdotool mousemove 960 540
  "$program/DaltoScr" /s &
  saver=$!
  poll xdotool search --onlyvisible --name '^SaverWindow$' >"$work/window"
  window=$(head -n 1 "$work/window")
  # Stamps the window's unmap as the X server reports it.
  rm -f "$work/unmapped"
  exec {events}< <(exec xev -id "$window" -event structure 2>/dev/null)
  xev_pid=$!
  while IFS= read -r line; do
    case $line in UnmapNotify*|DestroyNotify*) echo "$EPOCHREALTIME" >"$work/unmapped"; break ;; esac
  done <&"$events" &
  watcher=$!
  # Time for xev to take the window's events; still before the first tick.
  sleep 0.1
  if [ "$into" != idle ]; then
    poll loading "$saver"
    sleep "$(awk -v ms="$into" 'BEGIN { print ms / 1000 }')"
    loading "$saver" || still=0
  fi
  input=$EPOCHREALTIME
  xdotool mousemove 1500 900
  wait "$saver" || true
  exited=$EPOCHREALTIME
  kill "$xev_pid" 2>/dev/null || true
  wait "$watcher" 2>/dev/null || true
  exec {events}<&-
  ((still)) || return 0
  echo "$(elapsed_ms "$input" "$(cat "$work/unmapped" 2>/dev/null || echo "$exited")") $(elapsed_ms "$input" "$exited")"
}

: >"$work/loading"
: >"$work/idle"
for ((run = 0; run < runs; run++)); do
  one_run $((run * 800 / runs)) >>"$work/loading"
  one_run idle >>"$work/idle"
done
column_median() { cut -d' ' -f"$2" "$1" | median; }
column_most() { cut -d' ' -f"$2" "$1" | sort -g | tail -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f\n", a / b }'; }
report() { # label column
  local loading_median idle_median
  loading_median=$(column_median "$work/loading" "$2")
  idle_median=$(column_median "$work/idle" "$2")
  echo "input to $1: loading median $loading_median ms, largest $(column_most "$work/loading" "$2") ms;" \
    "idle median $idle_median ms; ratio $(ratio "$loading_median" "$idle_median")"
}
echo "$(wc -l <"$work/loading") runs while loading, $runs idle"
report "window unmapped" 1
report "process exit   " 2
exit_most=$(column_most "$work/loading" 2)
verdict=$(awk -v m="$exit_most" -v l="$limit" 'BEGIN { print (m <= l) ? "ok" : "OVER" }')
echo "largest time to the exit while loading: $exit_most ms (limit $limit ms) $verdict"
[ "$verdict" = ok ]
