// The desktop's default programs for address schemes ("mailto", "http"), read from
// the XDG mimeapps.list files and the programs' desktop entries.
#pragma once

#include <string>
#include <vector>

namespace platform {

// The command of the default program for "x-scheme-handler/<scheme>" in the form a
// Windows "shell\open\command" value has (see ExecToCommandLine); empty when no
// default is set or no desktop entry of the ones named is installed.
//
// The handler is found as the desktop finds it. The mimeapps.list files lie in
// $XDG_CONFIG_HOME, each of $XDG_CONFIG_DIRS, $XDG_DATA_HOME/applications and each
// of $XDG_DATA_DIRS/applications, in that order; in each folder the lists
// "<desktop>-mimeapps.list" for the names of $XDG_CURRENT_DESKTOP come before
// "mimeapps.list". The first installed program of a [Default Applications] line
// wins; without one, the first installed program associated with the type: by
// [Added Associations] less [Removed Associations], and by the MimeType key of the
// entries (through an applications folder's mimeinfo.cache where it has one).
// Desktop entries are looked up in the "applications" folders of $XDG_DATA_HOME
// and $XDG_DATA_DIRS; entries marked Hidden count as not installed.
std::string FindDefaultSchemeCommand(const std::string& scheme);

// The arguments that start the default program for "x-scheme-handler/<scheme>"
// (found as FindDefaultSchemeCommand finds it) with no address given, as the
// Desktop Entry Specification has it: the Exec value split into its arguments,
// the field codes for files and addresses removed (an argument of nothing else
// goes), %i, %c and %k expanded to "--icon" and the icon, the name and the
// entry's file. An entry with Terminal=true runs in the user's terminal:
// $TERMINAL, else x-terminal-emulator, followed by "-e" and the arguments.
// Empty when no default is set or installed.
std::vector<std::string> FindDefaultSchemeProgram(const std::string& scheme);

// A desktop entry's Exec value as a Windows command line: the program in double
// quotes, then the arguments, quoted where they hold blanks or quotes; the field
// codes for files and addresses (%u %U %f %F) become %1, the other field codes are
// dropped and %% becomes %. "firefox --new-window %u" gives "\"firefox\" --new-window %1".
std::string ExecToCommandLine(const std::string& exec);

} // namespace platform
