// Windows-style command lines: one text holding a program and its arguments,
// split into an argument vector so the program can be started without a shell.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Splits a command line as Windows programs see it:
// - The program name comes first. Leading blanks (space, tab) are skipped; a name
//   that begins with a double quote runs to the next double quote (or the end) and
//   the quotes are dropped; otherwise it runs to the next blank. Backslashes in the
//   name are plain characters.
// - The arguments follow the C run-time rules: blanks outside double quotes
//   separate them; a double quote starts or ends a quoted part; inside a quoted
//   part two double quotes give one literal double quote; 2n backslashes before a
//   double quote give n backslashes and the quote acts as above, 2n+1 backslashes
//   give n backslashes and a literal double quote; other backslashes are literal.
// Simplified against Windows: no search for a program name with blanks in it
// ("C:\Program Files\x.exe" unquoted is "C:\Program" and "Files\x.exe"), and the
// characters right after a quoted program name begin the first argument.
// An empty or blank line gives no arguments at all.
std::vector<std::string> SplitCommandLine(const std::string& commandLine);

// The arguments part alone (no program name first), by the C run-time rules above.
std::vector<std::string> SplitCommandLineArguments(const std::string& arguments);

// Joins arguments into a text that SplitCommandLineArguments gives back unchanged:
// an argument that is empty or holds a blank or a double quote is quoted, with the
// backslashes before a quote doubled.
std::string JoinCommandLineArguments(const std::vector<std::string>& arguments);

} // namespace platform
