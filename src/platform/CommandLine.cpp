/*
 * Splits command-line text into arguments and joins arguments back into text. SplitCommandLine
 * reads the program name by its own simpler rule, then hands the rest to AppendArguments, which
 * skips blanks and calls ParseArgument once per argument. SplitCommandLineArguments goes straight
 * to AppendArguments. JoinCommandLineArguments quotes only the arguments that need it, through
 * QuoteArgument, whose escaping ParseArgument undoes.
 */
#include "platform/CommandLine.h"

namespace platform {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t SkipBlanks(const std::string& text, size_t pos)
{
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    return pos;
}

size_t CountBackslashes(const std::string& text, size_t pos)
{
    size_t count = 0;
    while (pos + count < text.size() && text[pos + count] == '\\') ++count;
    return count;
}

// One argument from pos on; pos ends on the blank after it or at the end.
std::string ParseArgument(const std::string& text, size_t& pos)
{
    std::string argument;
    bool quoted = false;
    while (pos < text.size()) {
        const char c = text[pos];
        if (!quoted && IsBlank(c)) break;
        // Backslashes are counted as a run because only a run ending at a quote changes meaning.
        // Three before a quote give one backslash and a literal quote; two give one backslash, and
        // the quote then toggles quoting.
        if (c == '\\') {
            const size_t count = CountBackslashes(text, pos);
            const bool beforeQuote = pos + count < text.size() && text[pos + count] == '"';
            argument.append(beforeQuote ? count / 2 : count, '\\');
            pos += count;
            if (beforeQuote && count % 2 == 1) {
                argument += '"';
                ++pos;
            }
        } else if (c == '"') {
            // Inside quotes, a doubled quote gives one literal quote and quoting stays on.
            if (quoted && pos + 1 < text.size() && text[pos + 1] == '"') {
                argument += '"';
                pos += 2;
            } else {
                // Quotes never reach the argument; they only switch whether blanks separate
                // arguments.
                quoted = !quoted;
                ++pos;
            }
        } else {
            argument += c;
            ++pos;
        }
    }
    return argument;
}

void AppendArguments(const std::string& text, size_t pos, std::vector<std::string>& arguments)
{
    for (pos = SkipBlanks(text, pos); pos < text.size(); pos = SkipBlanks(text, pos))
        arguments.push_back(ParseArgument(text, pos));
}

std::string QuoteArgument(const std::string& argument)
{
    std::string quoted = "\"";
    for (size_t pos = 0; pos < argument.size();) {
        const size_t count = CountBackslashes(argument, pos);
        if (count > 0) {
            // Backslashes count double before a quote, the closing one included.
            const bool beforeQuote = pos + count == argument.size() || argument[pos + count] == '"';
            quoted.append(beforeQuote ? count * 2 : count, '\\');
            pos += count;
        } else if (argument[pos] == '"') {
            // An inner quote is escaped with a backslash; any backslashes before it have already
            // been doubled.
            quoted += "\\\"";
            ++pos;
        } else {
            quoted += argument[pos++];
        }
    }
    return quoted + "\"";
}

bool NeedsQuotes(const std::string& argument)
{
    // An empty argument is quoted so that it is not lost between separators.
    return argument.empty() || argument.find_first_of(" \t\"") != std::string::npos;
}

} // namespace

std::vector<std::string> SplitCommandLine(const std::string& commandLine)
{
    std::vector<std::string> arguments;
    size_t pos = SkipBlanks(commandLine, 0);
    if (pos >= commandLine.size()) return arguments;
    size_t end;
    // A quoted program name ends at the next quote, and backslashes in it are plain characters.
    if (commandLine[pos] == '"') {
        ++pos;
        end = commandLine.find('"', pos);
        if (end == std::string::npos) end = commandLine.size();
        arguments.push_back(commandLine.substr(pos, end - pos));
        // Only the closing quote is stepped past; whatever follows it, blank or not, begins the
        // first argument.
        if (end < commandLine.size()) ++end;
    } else {
        end = pos;
        while (end < commandLine.size() && !IsBlank(commandLine[end])) ++end;
        arguments.push_back(commandLine.substr(pos, end - pos));
    }
    AppendArguments(commandLine, end, arguments);
    return arguments;
}

std::vector<std::string> SplitCommandLineArguments(const std::string& arguments)
{
    std::vector<std::string> result;
    AppendArguments(arguments, 0, result);
    return result;
}

std::string JoinCommandLineArguments(const std::vector<std::string>& arguments)
{
    std::string joined;
    for (size_t i = 0; i < arguments.size(); ++i) {
        if (i > 0) joined += ' ';
        joined += NeedsQuotes(arguments[i]) ? QuoteArgument(arguments[i]) : arguments[i];
    }
    return joined;
}

} // namespace platform
