#!/usr/bin/env bash
# Whole-program timing of a scheduled change: "daltocfg -ChangeNow" on a
# 3840x2160 virtual display with every stage on (6000x4000 JPEG best-fit, grey
# scale, glass pane, proverb with shadow, calendar; mail off), on the files of
# bench_compose. Prints two ratios measured side by side in this run:
#   1. the process's wall time / bench_compose's composition time;
#   2. its start-up (process start to the first step) / the start-up of an
#      empty Qt application (process start to its window shown) on the same
#      display.
# The measurements run in ROUNDS rounds (default 3), each one run of the
# composition benchmark, then RUNS (default 3) runs of each program in turn, so
# that a change in the machine's load reaches both sides alike; the medians
# count.
#
#   bench/changenow_timing.sh [build folder]     (default: build)
#
# Exits with 1 when a ratio is over its limit.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build}")
rounds=${ROUNDS:-3}
runs=${RUNS:-3}
wall_limit=1.5
startup_limit=1.5

. bench/timing_helpers.sh
require_programs apps/daltocfg/daltocfg bench/bench_compose bench/empty_qt_app
make_work_folder changenow-timing

# ---- the reference: the composition alone (its first run writes the pictures) ----
# Appends the composition's time in milliseconds to compose.txt.
run_composition() {
  "$build/bench/bench_compose" --benchmark_filter=BM_Composition >"$work/compose-out.txt" 2>&1 || true
  # Its reporter colours the table whatever the flags say.
  local ms
  ms=$(sed 's/\x1b\[[0-9;]*m//g' "$work/compose-out.txt" | awk '$1 ~ /^BM_Composition/ && $3 == "ms" { print $2 }')
  [ -n "$ms" ] || { cat "$work/compose-out.txt" >&2; echo "bench_compose gave no time" >&2; exit 2; }
  echo "$ms" >>"$work/compose.txt"
}
: >"$work/compose.txt"
run_composition
picture=/tmp/dalto_bench_6000x4000.jpg
pane=/tmp/dalto_bench_pane_1920x1080.jpg

# ---- the program folder ----
program=$work/program
mkdir -p "$program" "$work/config" "$work/data" "$work/runtime"
chmod 700 "$work/runtime"
cp "$build/apps/daltocfg/daltocfg" "$program/"
cp -r data/config data/pictures data/glasspanes data/proverbs data/sound "$program/"
cp "$picture" "$program/pictures/Bench.jpg"
cp "$pane" "$program/glasspanes/Bench.jpg"
cat >"$program/config/Bench.ims" <<'EOF'
<ImageSet Version="1">
    <ImageRec ImageFileName="pictures/Bench.jpg" />
</ImageSet>
EOF
cat >"$program/config/ImgOpts.xml" <<'EOF'
<ImageOptions Version="1">
    <SchemeName>Bench</SchemeName>
    <WallpaperStyle>BESTFIT</WallpaperStyle>
    <EnableGrayScale>True</EnableGrayScale>
    <GlassPaneName>Bench</GlassPaneName>
    <Alpha>80</Alpha>
    <ChangeFrequency Type="STARTUP" />
</ImageOptions>
EOF
cat >"$program/proverbs/Bench.pbs" <<'EOF'
<ProverbSet Version="1">
    <ProverbRec>
        <Text>The best time to plant a tree was twenty years ago.&#x0D;&#x0A;The second best time is now.</Text>
        <Origin>Proverb</Origin>
    </ProverbRec>
</ProverbSet>
EOF
cat >"$program/config/PvbOpts.xml" <<'EOF'
<ProverbOptions Version="1">
    <SchemeName>Bench</SchemeName>
    <ChangeFrequency Type="STARTUP" />
</ProverbOptions>
EOF
cat >"$program/config/DaltoOpts.xml" <<'EOF'
<DaltoOptions Version="1">
    <EnableWallpaperChanger>True</EnableWallpaperChanger>
    <EnableProverbRender>True</EnableProverbRender>
    <EnableCalendarRender>True</EnableCalendarRender>
    <EnableDesktopOptions>True</EnableDesktopOptions>
    <EnableEmailChecker>False</EnableEmailChecker>
    <HideChangerOnRun>False</HideChangerOnRun>
</DaltoOptions>
EOF

# ---- a bare virtual display of its own ----
start_xvfb 3840x2160x24
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data XDG_RUNTIME_DIR=$work/runtime

# The time of the first trace line of a run.
first_step_ms() { awk 'NF >= 2 { print $1; exit }' "$1"; }

: >"$work/wall.txt"
: >"$work/startup.txt"
: >"$work/empty.txt"
# One unmeasured run of each warms the file cache, the fonts' cache and the server.
DALTO_TRACE=1 "$build/bench/empty_qt_app" 2>/dev/null
DALTO_TRACE=1 "$program/daltocfg" -ChangeNow 2>/dev/null
i=0
for ((round = 0; round < rounds; round++)); do
  ((round == 0)) || run_composition
  for ((run = 0; run < runs; run++, i++)); do
    DALTO_TRACE=$EPOCHREALTIME "$build/bench/empty_qt_app" 2>"$work/empty-trace.txt"
    first_step_ms "$work/empty-trace.txt" >>"$work/empty.txt"

    start=$EPOCHREALTIME
    DALTO_TRACE=$start "$program/daltocfg" -ChangeNow 2>"$work/trace.$i.txt"
    end=$EPOCHREALTIME
    elapsed_ms "$start" "$end" >>"$work/wall.txt"
    first_step_ms "$work/trace.$i.txt" >>"$work/startup.txt"
  done
done
[ -s "$XDG_DATA_HOME/dalto/Wallpaper.BMP" ] || { echo "daltocfg set no wallpaper" >&2; exit 2; }

compose_ms=$(median <"$work/compose.txt")
wall=$(median <"$work/wall.txt")
startup=$(median <"$work/startup.txt")
empty=$(median <"$work/empty.txt")

# The run of the median wall time shows where the time goes.
median_run=$(awk -v m="$wall" '$1 == m { print NR - 1; exit }' "$work/wall.txt")
echo "composition times (ms): $(tr '\n' ' ' <"$work/compose.txt")"
echo "daltocfg -ChangeNow wall times (ms): $(tr '\n' ' ' <"$work/wall.txt")"
if [ -n "$median_run" ]; then
  echo "steps of the median run (ms since process start):"
  sed 's/^/    /' "$work/trace.$median_run.txt"
  printf '    %.1f (process ended)\n' "$wall"
fi
printf '\nmedians: daltocfg -ChangeNow %.1f ms (start-up %.1f ms) of %d runs, composition %.1f ms of %d,' \
  "$wall" "$startup" "$i" "$compose_ms" "$rounds"
printf ' empty Qt app start-up %.1f ms of %d runs\n' "$empty" "$i"
echo "Ratios measured in this run:"
verdict=0
ratio() {
  local label=$1 measured=$2 reference=$3 limit=$4 line
  line=$(awk -v l="$label" -v a="$measured" -v b="$reference" -v m="$limit" \
    'BEGIN { r = b > 0 ? a / b : 0; printf "%-48s %8.3f  (limit %.2f) %s\n", l, r, m, (b > 0 && r <= m) ? "ok" : "OVER" }')
  echo "$line"
  [[ $line == *" ok" ]] || verdict=1
}
ratio "daltocfg -ChangeNow wall / composition" "$wall" "$compose_ms" "$wall_limit"
ratio "start-up / empty Qt app start-up" "$startup" "$empty" "$startup_limit"
exit $verdict
