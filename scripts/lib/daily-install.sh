# shellcheck shell=bash disable=SC2034 # the names are used by the scripts that source it
# Shared by install.sh and uninstall.sh (sourced): where a daily install puts
# its parts, and how it writes and recognises its desktop entries.

default_folder=$HOME/.local/opt/dalto
# The log-in entry has the name the settings window looks for and writes.
autostart_entry="${XDG_CONFIG_HOME:-$HOME/.config}/autostart/Morvale Wallpaper Changer.desktop"
menu_entry=${XDG_DATA_HOME:-$HOME/.local/share}/applications/daltocfg.desktop
programs=(daltocfg DaltoScr)
# In the program folder: the default image folder the image options name.
image_folder=images
# In the program folder: what the install added, one name a line (see install.sh).
record_name=.install-record

# The absolute, resolved path of a folder that may not exist yet; the
# programs know their folder by its resolved path too.
resolved_folder() { realpath -m -- "$1"; }

# A string as a desktop entry holds it.
desktop_string() {
  local text=${1//\\/\\\\}
  text=${text//$'\n'/\\n}
  text=${text//$'\t'/\\t}
  text=${text//$'\r'/\\r}
  [ "${text:0:1}" = " " ] && text="\\s${text:1}"
  printf '%s' "$text"
}

# One Exec argument before the string escapes: quoted when it holds a
# reserved character, "%" doubled.
exec_argument() {
  local argument=$1 reserved=$' \t\n"\'\\><~|&;$*?#()`'
  if [ -z "$argument" ] || [[ $argument == *["$reserved"]* ]]; then
    argument=${argument//\\/\\\\}
    argument=${argument//\"/\\\"}
    argument=${argument//\`/\\\`}
    argument=${argument//\$/\\\$}
    argument="\"$argument\""
  fi
  printf '%s' "${argument//%/%%}"
}

# The Path line that ties an entry to its program folder; the settings
# window's own log-in entry carries the same.
path_line() { printf 'Path=%s' "$(desktop_string "$1")"; }

# Whether the entry file starts a program of the folder.
entry_of_folder() { [ -f "$1" ] && grep -Fxq -- "$(path_line "$2")" "$1"; }

# Writes standard input to the file under a new name beside it, then renames
# it over the file: a running program keeps its old file, and no reader sees
# half a file.
place() { # file, mode
  local temporary
  mkdir -p "$(dirname "$1")"
  temporary=$(mktemp "$(dirname "$1")/.$(basename "$1").XXXXXX")
  if ! { cat >"$temporary" && chmod "$2" "$temporary" && mv -f -- "$temporary" "$1"; }; then
    rm -f -- "$temporary"
    return 1
  fi
}

# A word as a POSIX shell reads it back: in single quotes.
shell_word() { printf "'%s'" "${1//\'/\'\\\'\'}"; }
