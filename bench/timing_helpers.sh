# Shared by the whole-program timing scripts; source it after setting $work.

# Starts a bare virtual display of its own of the given size (WxHxD) and
# exports DISPLAY; the caller kills $xvfb_pid when done.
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
