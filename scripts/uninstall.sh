#!/usr/bin/env bash
# Removes a daily install (scripts/install.sh):
#   ./scripts/uninstall.sh [--all] [program folder]   (default ~/.local/opt/dalto)
#   ./scripts/uninstall.sh --help                     (this text)
# Removes the two programs, and the log-in and menu entries that start them
# from this folder. The user's data stays: option files, schemes, pictures,
# glass panes, proverbs and sounds, so that installing again finds them.
# --all removes them too: the samples the install added, the option files,
# image and proverb schemes and the change's own files in the folder; and,
# when the settings store (~/.config/dalto) records this folder as its
# install, the store and the copies of the wallpaper handed to the desktop
# (~/.local/share/dalto/Wallpaper-N.BMP). Files of the user's own stay, with
# the folders that hold them; so does the current wallpaper file
# (~/.local/share/dalto/Wallpaper.BMP).
# A folder that holds neither an install record nor the programs is left
# alone, as are the store and the entries: the script ends with status 1.
set -euo pipefail
# shellcheck source=lib/daily-install.sh
. "$(dirname "$0")/lib/daily-install.sh"
read_command_line --all "$@"
all=0
[[ $given_options == *" --all "* ]] && all=1
target=$(resolved_folder "${folder_argument:-$default_folder}")
record=$target/$record_name

holds_install() {
  local program
  [ -f "$record" ] && return 0
  for program in "${programs[@]}"; do [ -f "$target/$program" ] && return 0; done
  return 1
}
if ! holds_install; then
  echo "$target holds no install of ${programs[*]} (no $record_name, no programs): nothing removed" >&2
  exit 1
fi

# The samples an install from before the record laid out: by name and content,
# where the pictures lay then too.
unrecorded_samples() {
  local source name candidate
  while IFS=$'\t' read -r source name; do
    for candidate in "$name" "$(earlier_name "$name")"; do
      if [ -f "$target/$candidate" ] && sample_bytes "$source" "$name" | cmp -s - "$target/$candidate"; then
        printf '%s\n' "$candidate"
      fi
    done
  done < <(samples) | uniq
}

for program in "${programs[@]}"; do rm -f -- "$target/$program"; done
for entry in "$autostart_entry" "$menu_entry"; do
  if entry_of_folder "$entry" "$target"; then rm -f -- "$entry"; echo "removed $entry"; fi
done
if [ "$all" = 0 ]; then
  # Installing again writes the entries again; without the programs, the
  # record is what shows the folder as an install.
  if [ -f "$record" ]; then
    grep -v '^entry:' "$record" | place "$record" 644 || true
  else
    unrecorded_samples | place "$record" 644 || true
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
if [ -f "$record" ]; then grep -v '^entry:' "$record" | in_folder; else unrecorded_samples | in_folder; fi
(
  cd "$target" 2>/dev/null || exit 0
  rm -f -- config/DaltoOpts.xml config/ImgOpts.xml config/PvbOpts.xml config/CldOpts.xml \
    config/EmlAcnts.xml config/EmlChkOpts.xml config/*.ims proverbs/*.pbs \
    TmpWPImg.BMP .TmpWPImg.BMP.* "$record_name"
)
for folder in config "$image_folder" pictures glasspanes proverbs sound; do rmdir -- "$target/$folder" 2>/dev/null || true; done
rmdir -- "$target" 2>/dev/null || true
# The store and the wallpaper copies are the user's one set, whichever install
# wrote them last; another install's stay.
shopt -s extglob nullglob
if store_belongs_to "$target"; then
  rm -rf -- "$settings_store"
  rm -f -- "$wallpaper_folder"/Wallpaper-+([0-9]).BMP
  echo "removed the settings store $settings_store"
elif [ -e "$settings_store" ]; then
  echo "kept the settings store $settings_store: it does not record $target as its install"
fi
if [ -d "$target" ]; then
  echo "removed the install from $target; files of your own stay there"
else
  echo "removed $target"
fi
