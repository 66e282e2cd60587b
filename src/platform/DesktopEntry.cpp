/*
 * Converts XDG desktop entry values. Strings are escaped and unescaped, and Exec values are built
 * from argument lists or split back into them. BuildDesktopExec quotes each argument, doubles each
 * '%' and escapes the joined line as a string. SplitExec undoes these in the reverse order: it
 * unescapes first, then reads the quotes and, if asked, the doubled percents.
 */
#include "platform/DesktopEntry.h"

#include <cstring>

namespace platform {

namespace {

bool IsReserved(char c)
{
    // The '\0' check is needed because strchr also finds the terminating null.
    return c != '\0' && std::strchr(" \t\n\"'\\><~|&;$*?#()`", c) != nullptr;
}

bool NeedsQuotes(const std::string& argument)
{
    if (argument.empty()) return true;
    for (const char c : argument) {
        if (IsReserved(c)) return true;
    }
    return false;
}

std::string QuoteExecArgument(const std::string& argument)
{
    std::string quoted = "\"";
    for (const char c : argument) {
        // These four characters are escaped only inside double quotes; outside quotes NeedsQuotes
        // never leaves them bare.
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

std::string DoublePercents(const std::string& text)
{
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

bool IsArgumentSeparator(char c) { return c == ' ' || c == '\t' || c == '\n'; }

// The Exec elements; "%%" read as "%" or left as it stands for the caller's field codes.
std::vector<std::string> SplitExec(const std::string& exec, bool readDoublePercent)
{
    // String escapes are undone before quotes are read, the reverse of BuildDesktopExec.
    const std::string text = UnescapeDesktopString(exec);
    std::vector<std::string> argv;
    std::string current;
    bool inArgument = false, quoted = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A backslash escapes only inside quotes; outside them it is kept as an ordinary byte.
        if (quoted && c == '\\' && i + 1 < text.size()) {
            current += text[++i];
        } else if (c == '"') {
            // Setting inArgument here makes "" produce an empty argument.
            quoted = !quoted;
            inArgument = true;
        } else if (readDoublePercent && c == '%' && i + 1 < text.size() && text[i + 1] == '%') {
            current += '%';
            inArgument = true;
            ++i;
        } else if (!quoted && IsArgumentSeparator(c)) {
            if (inArgument) argv.push_back(current);
            current.clear();
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument) argv.push_back(current);
    return argv;
}

} // namespace

std::string EscapeDesktopString(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        // Only a space at index 0 becomes "\s"; later spaces stay as they are.
        case ' ': out += i == 0 ? "\\s" : " "; break;
        default: out += c;
        }
    }
    return out;
}

std::string UnescapeDesktopString(const std::string& value)
{
    std::string out;
    for (size_t i = 0; i < value.size(); ++i) {
        if (value[i] != '\\' || i + 1 >= value.size()) {
            out += value[i];
            continue;
        }
        switch (value[i + 1]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case 's': out += ' '; break;
        // The continue skips ++i, so the next byte is read on its own; "\x" stays "\x".
        default: out += '\\'; continue;
        }
        ++i;
    }
    return out;
}

std::string BuildDesktopExec(const std::vector<std::string>& argv)
{
    std::string exec;
    for (size_t i = 0; i < argv.size(); ++i) {
        if (i > 0) exec += ' ';
        // Quoting comes before doubling, so {"a b", "50%"} gives "\"a b\" 50%%".
        exec += DoublePercents(NeedsQuotes(argv[i]) ? QuoteExecArgument(argv[i]) : argv[i]);
    }
    return EscapeDesktopString(exec);
}

std::vector<std::string> SplitDesktopExec(const std::string& exec) { return SplitExec(exec, true); }

std::vector<std::string> SplitDesktopExecKeepingFieldCodes(const std::string& exec) { return SplitExec(exec, false); }

} // namespace platform
