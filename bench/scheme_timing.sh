#!/usr/bin/env bash
# Whole-program timings of large schemes and large pictures, each against the
# same program on a small case measured side by side in this run, on a
# 1920x1080 virtual display:
#   1. the settings window appearing (process start to its first paint) with a
#      100,000-picture scheme / with a 5-picture scheme;
#   2. the settings window appearing with a 24 MP (6000x4000) JPEG as the picture
#      it previews / with a 640x480 one (5-picture schemes both);
#   3. "daltocfg -ChangeNow" (whole process) with the 100,000-picture scheme /
#      with the 5-picture scheme.
# Every picture of a scheme is a hard link to one JPEG, made to code like a
# photograph (bytes per pixel printed), so every entry exists.
# The window runs with $DALTO_QUIT_WHEN_SHOWN, which ends it once shown; its
# time is its "Settings window shown" trace step. ROUNDS rounds (default 5),
# each running every case once in turn; the medians count. LOADED=1 keeps half
# the cores busy meanwhile, under the same limits.
#
#   [LOADED=1] bench/scheme_timing.sh [build folder]     (default: build)
#
# Exits with 1 when a ratio or the 100,000-picture window is over its limit.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
rounds=${ROUNDS:-5}
large=${LARGE_COUNT:-100000}
large_window_limit_ms=500

. bench/timing_helpers.sh
require_programs apps/daltocfg/daltocfg bench/make_scheme_files
make_work_folder scheme-timing

# ---- the program folder and its schemes ----
program=$work/program
mkdir -p "$program/config" "$work/config/autostart" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/apps/daltocfg/daltocfg" "$program/"
cp -r data/glasspanes data/proverbs "$program/"
cp data/config/PvbOpts.xml data/config/CldOpts.xml "$program/config/"
cat >"$program/config/DaltoOpts.xml" <<'XML'
<DaltoOptions Version="1">
    <EnableEmailChecker>False</EnableEmailChecker>
    <HideChangerOnRun>False</HideChangerOnRun>
</DaltoOptions>
XML
# The log-in entry exists, so the window asks nothing at start.
touch "$work/config/autostart/Morvale Wallpaper Changer.desktop"

# The pictures lie in the program folder, named relative to it, as installed.
make_scheme() { # name count width height
  mkdir -p "$program/images/$1"
  "$build/bench/make_scheme_files" "$program/config/$1.ims" "$program/images/$1" "$2" "$3" "$4"
}
make_scheme Small 5 640 480
make_scheme Large "$large" 640 480
make_scheme Big 5 6000 4000
echo "pictures: 640x480 JPEG, $(bytes_per_pixel "$program/images/Small/Picture 4.jpg" 640 480) bytes per pixel;" \
  "6000x4000 JPEG, $(bytes_per_pixel "$program/images/Big/Picture 4.jpg" 6000 4000)"

use_scheme() {
  cat >"$program/config/ImgOpts.xml" <<XML
<ImageOptions Version="1">
    <SchemeName>$1</SchemeName>
    <WallpaperStyle>AUTO</WallpaperStyle>
    <ChangeFrequency Type="STARTUP" />
</ImageOptions>
XML
}

# ---- a bare virtual display of its own ----
start_xvfb 1920x1080x24
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime


# Appends the time to the window's first paint to window-<scheme>.txt.
time_window() {
  use_scheme "$1"
  DALTO_TRACE=$EPOCHREALTIME DALTO_QUIT_WHEN_SHOWN=1 "$program/daltocfg" 2>"$work/trace.txt" </dev/null
  local ms
  ms=$(awk '/Settings window shown/ { print $1; exit }' "$work/trace.txt")
  [ -n "$ms" ] || { cat "$work/trace.txt" >&2; echo "the settings window did not show" >&2; exit 2; }
  echo "$ms" >>"$work/window-$1.txt"
}
# Appends the wall time of a whole -ChangeNow to changenow-<scheme>.txt.
time_changenow() {
  use_scheme "$1"
  local start end
  start=$EPOCHREALTIME
  "$program/daltocfg" -ChangeNow 2>/dev/null </dev/null
  end=$EPOCHREALTIME
  elapsed_ms "$start" "$end" >>"$work/changenow-$1.txt"
}

start_load
# One unmeasured run of each warms the file cache, the fonts' cache and the server.
for scheme in Small Large Big; do
  time_window "$scheme"
  rm -f "$work/window-$scheme.txt"
done
for scheme in Small Large; do
  time_changenow "$scheme"
  rm -f "$work/changenow-$scheme.txt"
done
for ((round = 0; round < rounds; round++)); do
  for scheme in Small Large Big; do time_window "$scheme"; done
  for scheme in Small Large; do time_changenow "$scheme"; done
done
stop_load
[ -s "$XDG_DATA_HOME/dalto/Wallpaper.BMP" ] || { echo "daltocfg -ChangeNow set no wallpaper" >&2; exit 2; }

verdict=0
report() { # label file-of-measured file-of-reference limit
  local measured reference line
  measured=$(median <"$work/$2")
  reference=$(median <"$work/$3")
  echo "    $2: $(tr '\n' ' ' <"$work/$2")(median $measured ms)"
  echo "    $3: $(tr '\n' ' ' <"$work/$3")(median $reference ms)"
  line=$(awk -v l="$1" -v a="$measured" -v b="$reference" -v m="$4" \
    'BEGIN { r = b > 0 ? a / b : 0; printf "%-58s %7.3f  (limit %.2f) %s\n", l, r, m, (b > 0 && r <= m) ? "ok" : "OVER" }')
  echo "$line"
  [[ $line == *" ok" ]] || verdict=1
}
echo "Times in ms of $rounds rounds; ratios of the medians, measured in this run:"
report "settings window, $large pictures / 5 pictures" window-Large.txt window-Small.txt 3.0
report "settings window, 24 MP picture / 640x480 picture" window-Big.txt window-Small.txt 1.2
report "-ChangeNow, $large pictures / 5 pictures" changenow-Large.txt changenow-Small.txt 1.5
large_ms=$(median <"$work/window-Large.txt")
awk -v a="$large_ms" -v m="$large_window_limit_ms" -v n="$large" \
  'BEGIN { printf "%-58s %7.1f  (limit %d ms) %s\n", "settings window, " n " pictures (ms)", a, m, a <= m ? "ok" : "OVER" }'
awk -v a="$large_ms" -v m="$large_window_limit_ms" 'BEGIN { exit a <= m ? 0 : 1 }' || verdict=1
exit $verdict
