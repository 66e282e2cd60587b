// The value forms of XDG desktop entries: escaped strings and the Exec key.
#pragma once

#include <string>
#include <vector>

namespace platform {

// A string value in the escaped form: "\\" for a backslash, "\n", "\t", "\r" for
// the control characters, and "\s" for a leading space (readers drop blanks
// before a value).
std::string EscapeDesktopString(const std::string& value);
// The reverse; an unknown escape keeps its backslash.
std::string UnescapeDesktopString(const std::string& value);

// The Exec value that starts argv[0] with the other elements as arguments: each
// element that is empty or holds a reserved character is double-quoted with
// '"', '`', '$' and '\' escaped inside, every '%' is doubled (no field codes), and
// the result is escaped as a string value.
std::string BuildDesktopExec(const std::vector<std::string>& argv);
// The elements of an Exec value: the string escapes undone, quoting undone, "%%"
// read as "%". Other field codes stay as they stand. An unclosed quote runs to the end.
std::vector<std::string> SplitDesktopExec(const std::string& exec);
// As SplitDesktopExec, but every field code, "%%" included, stays as it stands for
// callers that expand the field codes themselves ("%%u" must not become "%u").
std::vector<std::string> SplitDesktopExecKeepingFieldCodes(const std::string& exec);

} // namespace platform
