#!/usr/bin/env bash
# Whole-program timing of a scheduled change against the fastest wallpaper
# setter here, side by side in one run, on a 3840x2160 virtual display and the
# same 24 MP (6000x4000) JPEG, made to code like a photograph (its bytes per
# pixel are printed):
#   1. "daltocfg -ChangeNow", plain stretch with every effect off (it still
#      shows its steps and writes "Wallpaper.BMP" and the schedule state)
#      / "xwallpaper --stretch" of the picture;
#   2. the same change with grey scale, glass pane, proverb and calendar on
#      / "xwallpaper --stretch" of the picture;
#   3. the change's start-up (process start to its first step) / the start-up
#      of an empty Qt application (process start to its window shown).
# ROUNDS rounds (default 15), each running xwallpaper, the plain change,
# xwallpaper, the change with effects and the empty application in turn, so
# that a change in the machine's load reaches both sides of a pair alike. Each
# ratio is taken pair by pair; its median counts, and min-max shows the spread.
# LOADED=1 keeps half the cores busy meanwhile, as the desktop's own programs
# starting beside the change at log-in do; its limits are looser.
#
#   [LOADED=1] bench/changenow_timing.sh [build folder]     (default: build)
#
# Exits with 1 when a median ratio is over its limit.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
rounds=${ROUNDS:-15}
. bench/timing_helpers.sh
plain_limit=$(limit_by_load 0.80 0.85)
effects_limit=$(limit_by_load 0.90 1.0)
startup_limit=1.5
require_programs apps/daltocfg/daltocfg bench/empty_qt_app bench/make_scheme_files
command -v xwallpaper >/dev/null || { echo "xwallpaper is not installed (scripts/install-deps.sh)" >&2; exit 2; }
make_work_folder changenow-timing

# ---- the picture ----
mkdir -p "$work/pictures"
"$build/bench/make_scheme_files" "$work/pictures/unused.ims" "$work/pictures" 1 6000 4000
picture=$work/pictures/Bench.jpg
mv "$work/pictures/Picture 0.jpg" "$picture"
echo "picture: 6000x4000 JPEG, $(bytes_per_pixel "$picture" 6000 4000) bytes per pixel"

# ---- one program folder, settings store and Windows folder per configuration ----
# make_program <name> <effects: 0 or 1>
make_program() {
  local home=$work/$1 gray=False pane="(None)" proverbs=False calendar=False
  if [ "$2" = 1 ]; then gray=True pane="Rnd - Navy" proverbs=True calendar=True; fi
  make_home "$home" apps/daltocfg/daltocfg
  mkdir -p "$home/program/images"
  ln "$picture" "$home/program/images/Bench.jpg"
  one_picture_scheme "$home/program" Bench Bench.jpg
  cat >"$home/program/config/ImgOpts.xml" <<EOF
<ImageOptions Version="1">
    <SchemeName>Bench</SchemeName>
    <WallpaperStyle>STRETCH</WallpaperStyle>
    <EnableGrayScale>$gray</EnableGrayScale>
    <GlassPaneName>$pane</GlassPaneName>
    <Alpha>80</Alpha>
    <ChangeFrequency Type="STARTUP" />
</ImageOptions>
EOF
  cat >"$home/program/proverbs/Bench.pbs" <<'EOF'
<ProverbSet Version="1">
    <ProverbRec>
        <Text>The best time to plant a tree was twenty years ago.&#x0D;&#x0A;The second best time is now.</Text>
        <Origin>Proverb</Origin>
    </ProverbRec>
</ProverbSet>
EOF
  cat >"$home/program/config/PvbOpts.xml" <<'EOF'
<ProverbOptions Version="1">
    <SchemeName>Bench</SchemeName>
    <ChangeFrequency Type="STARTUP" />
</ProverbOptions>
EOF
  cat >"$home/program/config/DaltoOpts.xml" <<EOF
<DaltoOptions Version="1">
    <EnableWallpaperChanger>True</EnableWallpaperChanger>
    <EnableProverbRender>$proverbs</EnableProverbRender>
    <EnableCalendarRender>$calendar</EnableCalendarRender>
    <EnableDesktopOptions>False</EnableDesktopOptions>
    <EnableEmailChecker>False</EnableEmailChecker>
    <HideChangerOnRun>False</HideChangerOnRun>
</DaltoOptions>
EOF
}
make_program plain 0
make_program effects 1

# ---- a bare virtual display of its own ----
start_xvfb 3840x2160x24
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY QT_QPA_PLATFORM

# change <name> [trace file]: one "daltocfg -ChangeNow" of that configuration.
change() {
  local home=$work/$1
  env XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" XDG_RUNTIME_DIR="$home/runtime" \
    DALTO_TRACE="$EPOCHREALTIME" "$home/program/daltocfg" -ChangeNow 2>"${2:-/dev/null}" >/dev/null
}
setter() { env xwallpaper --stretch "$picture" >/dev/null 2>&1; }
empty_app() { env DALTO_TRACE="$EPOCHREALTIME" "$build/bench/empty_qt_app" 2>"$1" >/dev/null; }
# timed <file> <command...>: appends the command's wall time in milliseconds.
timed() {
  local file=$1 start end
  shift
  start=$EPOCHREALTIME
  "$@"
  end=$EPOCHREALTIME
  elapsed_ms "$start" "$end" >>"$work/times-$file"
}
# The time of the first trace line of a run.
first_step_ms() { awk '$1 ~ /^[0-9.]+$/ && NF >= 2 { print $1; exit }' "$1"; }

for file in setter1 plain setter2 effects startup empty; do : >"$work/times-$file"; done
start_load
# One unmeasured run of each warms the file cache, the fonts' cache and the server.
setter; change plain; change effects; empty_app /dev/null
for ((round = 0; round < rounds; round++)); do
  timed setter1 setter
  timed plain change plain "$work/trace.$round"
  first_step_ms "$work/trace.$round" >>"$work/times-startup"
  timed setter2 setter
  timed effects change effects
  empty_app "$work/empty-trace"
  first_step_ms "$work/empty-trace" >>"$work/times-empty"
done
stop_load
for home in plain effects; do
  bmp=$work/$home/data/dalto/Wallpaper.BMP
  [ "$(stat -c %s "$bmp" 2>/dev/null)" = $((54 + 3840 * 3 * 2160)) ] || { echo "$home: no wallpaper file" >&2; exit 2; }
done

# pair_ratios <measured> <reference>: the ratio of each round's pair, one a line.
pair_ratios() { paste "$work/times-$1" "$work/times-$2" | awk '$2 > 0 { printf "%.4f\n", $1 / $2 }'; }
summary() { sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2;
  printf "%.3f %.3f %.3f\n", m, v[1], v[NR] }'; }

echo "wall times (ms), medians of $rounds rounds:"
for file in setter1 plain setter2 effects; do printf '    %-8s %8.1f\n' "$file" "$(median <"$work/times-$file")"; done
median_round=$(awk -v m="$(median <"$work/times-plain")" '$1 == m { print NR - 1; exit }' "$work/times-plain")
if [ -n "$median_round" ]; then
  echo "steps of the median plain change (ms since process start):"
  sed 's/^/    /' "$work/trace.$median_round"
fi
echo
echo "Ratios measured in this run (median, min-max of the pairs):"
verdict=0
ratio() {
  local label=$1 limit=$2 m lo hi
  read -r m lo hi < <(summary)
  awk -v l="$label" -v m="$m" -v lo="$lo" -v hi="$hi" -v lim="$limit" \
    'BEGIN { printf "%-52s %6.3f  (%.3f-%.3f, limit %.2f) %s\n", l, m, lo, hi, lim, m <= lim ? "ok" : "OVER" }'
  awk -v m="$m" -v lim="$limit" 'BEGIN { exit !(m <= lim) }' || verdict=1
}
ratio "ChangeNow plain / xwallpaper --stretch" "$plain_limit" < <(pair_ratios plain setter1)
ratio "ChangeNow with effects / xwallpaper --stretch" "$effects_limit" < <(pair_ratios effects setter2)
ratio "ChangeNow start-up / empty Qt app start-up" "$startup_limit" < <(pair_ratios startup empty)
exit $verdict
