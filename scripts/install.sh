#!/usr/bin/env bash
# Installs Dalto for daily use:
#   ./scripts/install.sh [program folder]     (default ~/.local/opt/dalto)
# The folder gets the two programs and, once, the samples: pictures, glass
# panes, a proverb scheme, the sample pictures as the image scheme "Default"
# and a sound as the new-mail sound "YouHaveMail". No option file is
# written: the programs start with their defaults (no mail account). A log-in
# entry runs "daltocfg -ChangeNow" at every log-in and an application-menu
# entry opens the settings window.
#
# Installing again over the folder replaces the two programs and adds only
# what no earlier install added: option files, schemes, samples and entries
# stay as the user left them (a removed sample or entry stays removed).
# scripts/uninstall.sh removes the install.
#
# The programs come from the build folder (BUILD_DIR, default build/), where
# only they are built or brought up to date; NO_BUILD=1 takes them as they are.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=lib/daily-install.sh
. "$here/lib/daily-install.sh"
target=$(resolved_folder "${1:-$default_folder}")
cd "$here/.."
build=${BUILD_DIR:-build}

if [ "${NO_BUILD:-0}" != 1 ]; then
  [ -f "$build/CMakeCache.txt" ] || ./scripts/install-deps.sh
  BUILD_DIR=$build TARGETS="${programs[*]}" ./scripts/build.sh
fi
for program in "${programs[@]}"; do
  [ -x "$build/apps/$program/$program" ] || { echo "$build/apps/$program/$program is not built" >&2; exit 1; }
done

mkdir -p "$target"
record=$target/$record_name
added() { [ -f "$record" ] && grep -Fxq -- "$1" "$record"; }
note_added() { printf '%s\n' "$1" >>"$record"; }

# The samples: each file of data/ and its name in the program folder. The
# demo's image scheme and the sample sound take the names the default
# options give them.
samples() {
  local file
  for file in data/pictures/* data/glasspanes/* data/proverbs/*; do
    printf '%s\t%s\n' "$file" "${file#data/}"
  done
  printf '%s\t%s\n' data/config/Demo.ims config/Default.ims data/sound/Chime.wav sound/YouHaveMail.wav
}

# Installs made before the record was kept: what they laid out counts as added.
if [ ! -f "$record" ] && [ -e "$target/daltocfg" ]; then
  samples | cut -f2 >"$record"
  note_added entry:autostart
fi

for program in "${programs[@]}"; do
  place "$target/$program" 755 <"$build/apps/$program/$program"
done

while IFS=$'\t' read -r source name; do
  added "$name" && continue
  [ -e "$target/$name" ] && continue # a file of the user's own
  place "$target/$name" 644 <"$source"
  note_added "$name"
done < <(samples)

write_entry() { # key, file; the text on standard input
  if added "$1"; then cat >/dev/null; return; fi
  place "$2" 644
  note_added "$1"
}
daltocfg_exec=$(desktop_string "$(exec_argument "$target/daltocfg")")
write_entry entry:autostart "$autostart_entry" <<ENTRY
[Desktop Entry]
Type=Application
Name=Morvale Wallpaper Changer
Exec=$daltocfg_exec -ChangeNow
$(path_line "$target")
Terminal=false
ENTRY
write_entry entry:menu "$menu_entry" <<ENTRY
[Desktop Entry]
Type=Application
Name=Morvale Wallpaper Changer
Comment=Wallpaper, proverb, calendar, mail check and screen saver settings
Exec=$daltocfg_exec
$(path_line "$target")
Terminal=false
Categories=Settings;DesktopSettings;
ENTRY

# For the user's shell: the locker command xautolock hands to /bin/sh, in double quotes.
locker="$(shell_word "$target/DaltoScr") /s"
locker=${locker//\\/\\\\}; locker=${locker//\"/\\\"}; locker=${locker//\$/\\\$}; locker=${locker//\`/\\\`}
cat <<TEXT
installed in $target
  log-in entry: $autostart_entry
  menu entry:   $menu_entry
change the wallpaper now:
  $(shell_word "$target/daltocfg") -ChangeNow
start the screen saver after 10 idle minutes (Debian package xautolock):
  xautolock -time 10 -locker "$locker" &
remove it:
  ./scripts/uninstall.sh $(shell_word "$target")
TEXT
