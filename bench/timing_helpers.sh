# Shared by the whole-program timing scripts; source it from the project's
# folder after setting $build.

# Exits with 2 unless every program (relative to $build) is built.
require_programs() {
  local program
  for program in "$@"; do
    [ -x "$build/$program" ] || { echo "missing $build/$program (build it first)" >&2; exit 2; }
  done
}

# $work := a fresh folder named after $1, removed at exit together with the
# virtual display of start_xvfb and the busy loops of start_load.
make_work_folder() {
  work=$(mktemp -d "/tmp/dalto-$1.XXXXXX")
  xvfb_pid=""
  load_pids=()
  trap cleanup EXIT
}
cleanup() {
  stop_load
  if [ -n "$xvfb_pid" ]; then { kill "$xvfb_pid" && wait "$xvfb_pid"; } 2>/dev/null || true; fi
  rm -rf "$work"
}

# With LOADED=1, keeps half the cores busy, one busy loop a core, until
# stop_load or the exit: a log-in runs the desktop's own programs beside the
# change. Prints what load the figures were measured under.
start_load() {
  if [ "${LOADED:-0}" != 1 ]; then
    echo "load: none of ours (LOADED=1 keeps half the cores busy)"
    return
  fi
  local count=$(($(nproc) / 2)) i
  for ((i = 0; i < count; i++)); do
    (while :; do :; done) </dev/null >/dev/null 2>&1 &
    load_pids+=($!)
  done
  echo "load: $count busy loops on $(nproc) cores"
}
stop_load() {
  local pid
  # A killed loop's status is not 0: errexit must not end the script halfway.
  for pid in "${load_pids[@]}"; do { kill "$pid" && wait "$pid"; } 2>/dev/null || true; done
  load_pids=()
}
# limit_by_load <idle limit> <loaded limit>: the one for this run's load.
limit_by_load() { if [ "${LOADED:-0}" = 1 ]; then echo "$2"; else echo "$1"; fi; }

# bytes_per_pixel <JPEG file> <width> <height>: how densely it is coded; a
# photograph at quality 90 has about 0.8 or more.
bytes_per_pixel() { awk -v b="$(stat -c %s "$1")" -v w="$2" -v h="$3" 'BEGIN { printf "%.3f\n", b / (w * h) }'; }

# make_home <folder> <program...>: <folder>/program holding the programs (each
# relative to $build) and the data they read, beside empty settings and data
# folders and a private runtime folder.
make_home() {
  local home=$1 program
  shift
  mkdir -p "$home/program" "$home/config" "$home/data" "$home/runtime"
  chmod 700 "$home/runtime"
  for program in "$@"; do cp "$build/$program" "$home/program/"; done
  cp -r data/config data/glasspanes data/proverbs data/sound "$home/program/"
}

# Writes the image scheme SCHEME of the program folder PROGRAM, naming the one
# picture PROGRAM/images/PICTURE relative to the program folder, as the
# installed schemes do: one_picture_scheme PROGRAM SCHEME PICTURE.
one_picture_scheme() {
  cat >"$1/config/$2.ims" <<EOF
<ImageSet Version="1">
    <ImageRec ImageFileName="images/$3" />
</ImageSet>
EOF
}

# Starts a bare virtual display of its own of the given size (WxHxD) and
# exports DISPLAY.
start_xvfb() {
  local fd number
  exec {fd}<> <(:)
  Xvfb -displayfd "$fd" -screen 0 "$1" -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  read -r -t 10 number <&"$fd" || { echo "Xvfb did not start" >&2; exit 2; }
  exec {fd}<&-
  export DISPLAY=":$number"
}

# Milliseconds between two $EPOCHREALTIME stamps.
elapsed_ms() { awk -v a="${1/,/.}" -v b="${2/,/.}" 'BEGIN { printf "%.1f\n", (b - a) * 1000 }'; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
