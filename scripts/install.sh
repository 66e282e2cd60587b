#!/usr/bin/env bash
# Installs the program folder for daily use and the log-in entry that runs
# "daltocfg -ChangeNow" at every log-in.
#   ./scripts/install.sh [program folder]     (default ~/.local/opt/dalto)
# The folder gets the program, the sample pictures, glass panes, proverbs and
# sound, and starting options (only where none exist yet, so a reinstall keeps
# the user's settings).
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:-$HOME/.local/opt/dalto}
[ -x build/apps/daltocfg/daltocfg ] || { ./scripts/install-deps.sh; ./scripts/build.sh; }

mkdir -p "$target"
install -m 755 build/apps/daltocfg/daltocfg "$target/daltocfg"
install -m 755 build/apps/DaltoScr/DaltoScr "$target/DaltoScr"
for folder in pictures glasspanes proverbs sound config; do
  mkdir -p "$target/$folder"
  cp -rn "data/$folder/." "$target/$folder/"
done
# The sample options show the launcher window; a daily run stays quiet.
sed -i 's|<HideChangerOnRun>False</HideChangerOnRun>|<HideChangerOnRun>True</HideChangerOnRun>|' "$target/config/DaltoOpts.xml"

autostart=${XDG_CONFIG_HOME:-$HOME/.config}/autostart
mkdir -p "$autostart"
entry="$autostart/Morvale Wallpaper Changer.desktop"
exec_path=$(printf '%s' "$target/daltocfg" | sed 's/\\/\\\\\\\\/g; s/"/\\\\"/g')
cat > "$entry" <<ENTRY
[Desktop Entry]
Type=Application
Name=Morvale Wallpaper Changer
Exec="$exec_path" -ChangeNow
Path=$target
Terminal=false
ENTRY
command -v desktop-file-validate >/dev/null && desktop-file-validate "$entry"
echo "installed in $target; log-in entry: $entry"
echo "run \"$target/daltocfg\" -ChangeNow to change the wallpaper now"
