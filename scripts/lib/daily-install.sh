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
# The user's settings store (the registry), and the folder of the wallpaper the
# desktop is handed.
settings_store=${XDG_CONFIG_HOME:-$HOME/.config}/dalto
wallpaper_folder=${XDG_DATA_HOME:-$HOME/.local/share}/dalto
# The folder of the sources the install takes its samples from.
source_folder=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The script's head comment is its usage.
usage() { sed -n '2,/^[^#]/s/^# \{0,1\}//p' -- "$0"; }

# Ends the script: without a complaint (--help) with the usage and status 0,
# else with the complaint and the usage on standard error and status 2.
end_with_usage() { # [complaint]
  if [ $# = 0 ]; then usage; exit 0; fi
  { printf '%s: %s\n' "$(basename "$0")" "$1"; usage; } >&2
  exit 2
}

# Reads the command line: the options the script takes, then at most one
# program folder ("--" before a folder whose name starts with "-"). Sets
# given_options (the options given, each with a blank either side) and
# folder_argument. --help and -h print the usage; any other word that starts
# with "-", or a second folder, ends the script before it changes anything.
read_command_line() { # options taken (blank-separated), then the arguments
  local taken=" $1 " argument options_ended=0 folders=0
  shift
  given_options=" " folder_argument=
  for argument; do
    if [ "$options_ended" = 0 ]; then
      case $argument in
        --) options_ended=1; continue ;;
        -h | --help) end_with_usage ;;
        -*)
          [[ $taken == *" $argument "* ]] || end_with_usage "unknown option: $argument"
          given_options+="$argument "
          continue
          ;;
      esac
    fi
    [ "$folders" = 0 ] || end_with_usage "one program folder only, not also: $argument"
    folder_argument=$argument folders=1
  done
}

# The samples: each file of data/ and its name in the program folder. The
# sample pictures go to the default image folder; the demo's image scheme and
# the sample sound take the names the default options give them.
samples() {
  local file data=$source_folder/data
  for file in "$data"/pictures/*; do
    printf '%s\t%s\n' "$file" "$image_folder/${file#"$data"/pictures/}"
  done
  for file in "$data"/glasspanes/* "$data"/proverbs/*; do
    printf '%s\t%s\n' "$file" "${file#"$data"/}"
  done
  printf '%s\t%s\n' "$data"/config/Demo.ims config/Default.ims "$data"/sound/Chime.wav sound/YouHaveMail.wav
}

# A sample's bytes as installed: the image scheme names the pictures where
# the install puts them.
sample_bytes() { # source, name
  if [ "$2" = config/Default.ims ]; then
    sed "s|ImageFileName=\"pictures/|ImageFileName=\"$image_folder/|" -- "$1"
  else
    cat -- "$1"
  fi
}

# Installs before the sample pictures went to the default image folder put a
# sample picture "images/X" as "pictures/X".
earlier_name() { printf '%s' "${1/#"$image_folder"\//pictures/}"; }

# A text as the settings store writes it between double quotes.
store_text() {
  local LC_ALL=C text=$1 out='' c i hex
  for ((i = 0; i < ${#text}; i++)); do
    c=${text:i:1}
    case $c in
      \\) out+="\\\\" ;;
      \") out+='\"' ;;
      $'\n') out+='\n' ;;
      $'\r') out+='\r' ;;
      $'\t') out+='\t' ;;
      [[:cntrl:]]) printf -v hex '\\x%02x' "'$c"; out+=$hex ;;
      *) out+=$c ;;
    esac
  done
  printf '%s' "$out"
}

# Whether the settings store belongs to the install in the folder: the
# settings window records its program folder there, as the text "InstallPath"
# of the key Software\Morvale\Dalto of HKEY_LOCAL_MACHINE.
store_belongs_to() { # folder
  local file=$settings_store/registry/HKEY_LOCAL_MACHINE.reg
  [ -f "$file" ] || return 1
  value="\"$(store_text "$1/")\"" awk '
    { line = $0; sub(/^[ \t]+/, "", line); sub(/[ \t\r]+$/, "", line) }
    line ~ /^\[/ { here = (tolower(line) == "[software\\morvale\\dalto]"); next }
    here {
      equals = index(line, "=")
      if (tolower(substr(line, 1, equals)) == "\"installpath\"=" && substr(line, equals + 1) == ENVIRON["value"]) found = 1
    }
    END { exit !found }' "$file"
}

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
