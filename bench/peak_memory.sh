#!/usr/bin/env bash
# Peak memory (the kernel's maximum resident set, from /usr/bin/time) of whole
# runs against an empty Qt application's peak on the same display, measured
# side by side in this run:
#   1. "daltocfg -ChangeNow", plain stretch of a 24 MP (6000x4000) and of a 50 MP
#      (8660x5773) JPEG on a 3840x2160 display: at most the empty application's
#      peak + two desktop-sized canvases + 16 MiB, whatever the picture's size;
#   2. "DaltoScr /s" showing the 50 MP JPEG stretched on a 1920x1080 display
#      for 4 seconds: at most the empty application's peak + three
#      screen-sized canvases + 16 MiB.
# Each figure is the median of RUNS runs (default 5).
#
#   bench/peak_memory.sh [build folder]     (default: build)
#
# Exits with 1 when a peak is over its limit.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
runs=${RUNS:-5}

. bench/timing_helpers.sh
require_programs apps/daltocfg/daltocfg apps/DaltoScr/DaltoScr bench/empty_qt_app bench/make_scheme_files
[ -x /usr/bin/time ] || { echo "/usr/bin/time is not installed (scripts/install-deps.sh)" >&2; exit 2; }
make_work_folder peak-memory

# ---- the pictures ----
mkdir -p "$work/pictures"
"$build/bench/make_scheme_files" "$work/pictures/unused.ims" "$work/pictures" 1 6000 4000
mv "$work/pictures/Picture 0.jpg" "$work/pictures/24MP.jpg"
"$build/bench/make_scheme_files" "$work/pictures/unused.ims" "$work/pictures" 1 8660 5773
mv "$work/pictures/Picture 0.jpg" "$work/pictures/50MP.jpg"
echo "pictures: 24 MP JPEG $(bytes_per_pixel "$work/pictures/24MP.jpg" 6000 4000)," \
  "50 MP JPEG $(bytes_per_pixel "$work/pictures/50MP.jpg" 8660 5773) bytes per pixel"

# ---- a program folder whose scheme holds the picture named by pictures/Bench.jpg ----
home=$work/home
program=$home/program
make_home "$home" apps/daltocfg/daltocfg apps/DaltoScr/DaltoScr
mkdir -p "$program/images"
one_picture_scheme "$program" Bench Bench.jpg
cat >"$program/config/ImgOpts.xml" <<'EOF'
<ImageOptions Version="1">
    <SchemeName>Bench</SchemeName>
    <WallpaperStyle>STRETCH</WallpaperStyle>
    <EnableGrayScale>False</EnableGrayScale>
    <GlassPaneName>(None)</GlassPaneName>
    <ChangeFrequency Type="STARTUP" />
</ImageOptions>
EOF
cat >"$program/config/DaltoOpts.xml" <<'EOF'
<DaltoOptions Version="1">
    <EnableWallpaperChanger>True</EnableWallpaperChanger>
    <EnableProverbRender>False</EnableProverbRender>
    <EnableCalendarRender>False</EnableCalendarRender>
    <EnableDesktopOptions>False</EnableDesktopOptions>
    <EnableEmailChecker>False</EnableEmailChecker>
    <HideChangerOnRun>False</HideChangerOnRun>
</DaltoOptions>
EOF
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime

# peak_kib <command...>: the median peak of RUNS runs, in KiB.
peak_kib() {
  local run
  for ((run = 0; run < runs; run++)); do
    /usr/bin/time -f '%M' -o "$work/peak" "$@" >/dev/null 2>&1 || true
    tail -n 1 "$work/peak"
  done | median
}
use_picture() { ln -sfn "$work/pictures/$1" "$program/images/Bench.jpg"; }

verdict=0
# check <label> <peak KiB> <empty app's peak KiB> <canvases> <canvas width> <canvas height>
check() {
  awk -v l="$1" -v p="$2" -v e="$3" -v n="$4" -v w="$5" -v h="$6" 'BEGIN {
    limit = e / 1024 + n * w * h * 4 / 1048576 + 16
    printf "%-44s %7.1f MiB  (limit %.1f = empty Qt app %.1f + %d x %dx%d canvas + 16) %s\n",
      l, p / 1024, limit, e / 1024, n, w, h, p / 1024 <= limit ? "ok" : "OVER"
    exit !(p / 1024 <= limit) }' || verdict=1
}

start_xvfb 3840x2160x24
empty=$(peak_kib "$build/bench/empty_qt_app")
use_picture 24MP.jpg
changenow24=$(peak_kib "$program/daltocfg" -ChangeNow)
use_picture 50MP.jpg
changenow50=$(peak_kib "$program/daltocfg" -ChangeNow)
kill "$xvfb_pid" && wait "$xvfb_pid" 2>/dev/null || true

start_xvfb 1920x1080x24
emptySmall=$(peak_kib "$build/bench/empty_qt_app")
saver50=$(peak_kib timeout -s TERM 4 "$program/DaltoScr" /s)

echo "Peaks measured in this run (medians of $runs runs):"
check "daltocfg -ChangeNow, 24 MP JPEG, 3840x2160" "$changenow24" "$empty" 2 3840 2160
check "daltocfg -ChangeNow, 50 MP JPEG, 3840x2160" "$changenow50" "$empty" 2 3840 2160
check "DaltoScr /s, 50 MP JPEG, 1920x1080" "$saver50" "$emptySmall" 3 1920 1080
exit $verdict
