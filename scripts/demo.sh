#!/usr/bin/env bash
# The main job, end to end on a fresh machine: installs the packages, builds
# daltocfg, lays out a demo program folder (sample pictures, glass panes,
# proverbs, a sound and options that switch every stage on), runs a real
# "daltocfg -ChangeNow" — on a virtual X display when none is present — and
# saves a picture of the resulting desktop as build/demo/desktop.png.
#
# The demo keeps its settings store and autostart entries in build/demo/home,
# so it never touches the user's own. On a real desktop it does set the real
# wallpaper; run with DEMO_VIRTUAL=1 to use a virtual display anyway.
# JOBS sets the build's parallelism; NO_BUILD=1 runs the demo again with the
# daltocfg already built, without installing packages or building.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "${NO_BUILD:-0}" != 1 ]; then
  ./scripts/install-deps.sh
  TARGETS=daltocfg ./scripts/build.sh
fi
[ -x build/apps/daltocfg/daltocfg ] || { echo "build/apps/daltocfg/daltocfg is not built (run without NO_BUILD=1)" >&2; exit 1; }

demo=$PWD/build/demo
program=$demo/program
rm -rf "$demo"
mkdir -p "$program" "$demo/home/config" "$demo/home/data" "$demo/home/runtime"
chmod 700 "$demo/home/runtime"
cp build/apps/daltocfg/daltocfg "$program/"
# The demo's own options (data/config) switch every stage on.
cp -r data/config data/pictures data/glasspanes data/proverbs data/sound "$program/"

export XDG_CONFIG_HOME=$demo/home/config XDG_DATA_HOME=$demo/home/data XDG_RUNTIME_DIR=$demo/home/runtime

xvfb_pid=""
cleanup() { [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ] || [ "${DEMO_VIRTUAL:-0}" = 1 ]; then
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "${DEMO_SCREEN:-1920x1080x24}" -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 10 number <&"$fd" || { echo "Xvfb did not start" >&2; exit 1; }
  export DISPLAY=":$number"
  # A bare X server: the wallpaper goes to the root window.
  unset XDG_CURRENT_DESKTOP DESKTOP_SESSION WAYLAND_DISPLAY
  echo "virtual display $DISPLAY (${DEMO_SCREEN:-1920x1080x24})"
fi

start=$(date +%s%N)
"$program/daltocfg" -ChangeNow
end=$(date +%s%N)
echo "daltocfg -ChangeNow took $(( (end - start) / 1000000 )) ms"

xwd -root -silent -display "$DISPLAY" | convert xwd:- "$demo/desktop.png"
echo "desktop picture: $demo/desktop.png"
