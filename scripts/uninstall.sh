#!/usr/bin/env bash
# Removes a daily install (scripts/install.sh):
#   ./scripts/uninstall.sh [--all] [program folder]   (default ~/.local/opt/dalto)
# Removes the two programs, and the log-in and menu entries that start them
# from this folder. The user's data stays: option files, schemes, pictures,
# glass panes, proverbs and sounds, so that installing again finds them.
# --all removes them too: the samples the install added, the option files,
# image and proverb schemes and the change's own files in the folder, and the
# settings store (~/.config/dalto), and the copies of the wallpaper handed to
# the desktop (~/.local/share/dalto/Wallpaper-N.BMP). Files of the user's own
# stay, with the folders that hold them; so does the current wallpaper file
# (~/.local/share/dalto/Wallpaper.BMP).
set -euo pipefail
all=0
if [ "${1:-}" = --all ]; then all=1; shift; fi
# shellcheck source=lib/daily-install.sh
. "$(dirname "$0")/lib/daily-install.sh"
target=$(resolved_folder "${1:-$default_folder}")
record=$target/$record_name

for program in "${programs[@]}"; do rm -f -- "$target/$program"; done
for entry in "$autostart_entry" "$menu_entry"; do
  if entry_of_folder "$entry" "$target"; then rm -f -- "$entry"; echo "removed $entry"; fi
done
if [ "$all" = 0 ]; then
  # Installing again writes the entries again.
  if [ -f "$record" ]; then
    grep -v '^entry:' "$record" | place "$record" 644 || true
  fi
  echo "removed the programs from $target; the settings and pictures there stay (--all removes them)"
  exit 0
fi

in_folder() { # names relative to the folder, one a line
  local name
  while IFS= read -r name; do
    case $name in ''|/*|*..*) continue ;; esac
    rm -f -- "$target/$name"
  done
}
if [ -f "$record" ]; then grep -v '^entry:' "$record" | in_folder; fi
(
  cd "$target" 2>/dev/null || exit 0
  rm -f -- config/DaltoOpts.xml config/ImgOpts.xml config/PvbOpts.xml config/CldOpts.xml \
    config/EmlAcnts.xml config/EmlChkOpts.xml config/*.ims proverbs/*.pbs \
    TmpWPImg.BMP .TmpWPImg.BMP.* "$record_name"
)
for folder in config "$image_folder" pictures glasspanes proverbs sound; do rmdir -- "$target/$folder" 2>/dev/null || true; done
rmdir -- "$target" 2>/dev/null || true
rm -rf -- "${XDG_CONFIG_HOME:-$HOME/.config}/dalto"
shopt -s extglob nullglob
rm -f -- "${XDG_DATA_HOME:-$HOME/.local/share}"/dalto/Wallpaper-+([0-9]).BMP
if [ -d "$target" ]; then
  echo "removed the install from $target; files of your own stay there"
else
  echo "removed $target"
fi
