#!/usr/bin/env bash
# Installs Dalto for daily use:
#   ./scripts/install.sh [program folder]     (default ~/.local/opt/dalto)
#   ./scripts/install.sh --help               (this text)
# The folder gets the two programs and, once, the samples: pictures in
# images/ (the default image folder the options name), glass panes, a proverb
# scheme, the sample pictures as the image scheme "Default" and a sound as the
# new-mail sound "YouHaveMail". No option file is
# written: the programs start with their defaults (no mail account). A log-in
# entry runs "daltocfg -ChangeNow" at every log-in and an application-menu
# entry opens the settings window.
#
# Installing again over the folder replaces the two programs and adds only
# what no earlier install added: option files, schemes, samples and entries
# stay as the user left them (a removed sample or entry stays removed). An
# install made before the sample pictures went to images/ keeps them in
# pictures/, where its scheme "Default" names them.
# scripts/uninstall.sh removes the install.
#
# The programs come from the build folder (BUILD_DIR, default build/), where
# only they are built or brought up to date; NO_BUILD=1 takes them as they are.
set -euo pipefail
here=$(dirname "$0")
# shellcheck source=lib/daily-install.sh
. "$here/lib/daily-install.sh"
read_command_line "" "$@"
target=$(resolved_folder "${folder_argument:-$default_folder}")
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
added() { [ -f "$record" ] && grep -Fxq -e "$1" -e "$(earlier_name "$1")" -- "$record"; }
note_added() { printf '%s\n' "$1" >>"$record"; }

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
  sample_bytes "$source" "$name" | place "$target/$name" 644
  note_added "$name"
done < <(samples)
# The Add dialog opens in the default image folder, also over an earlier install.
mkdir -p "$target/$image_folder"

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
echo "installed in $target"
# Only the entries there are: one the user removed stays removed.
entry_of_folder "$autostart_entry" "$target" && echo "  log-in entry: $autostart_entry"
entry_of_folder "$menu_entry" "$target" && echo "  menu entry:   $menu_entry"
cat <<TEXT
change the wallpaper now:
  $(shell_word "$target/daltocfg") -ChangeNow
start the screen saver after 10 idle minutes (Debian package xautolock):
  xautolock -time 10 -locker "$locker" &
remove it:
  ./scripts/uninstall.sh $(shell_word "$target")
TEXT
