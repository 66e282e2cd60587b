#include "platform/DefaultApps.h"

#include "platform/Conversions.h"
#include "platform/DesktopEntry.h"
#include "platform/IniText.h"
#include "platform/TextFile.h"
#include "platform/XdgDirs.h"

#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// Desktop entries and mimeapps lists are small; a larger file is not one of them.
constexpr size_t kMaxDesktopFileSize = 1024 * 1024;

std::string AsciiLower(std::string text)
{
    for (char& c : text) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
}

std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t begin = 0;
    while (begin <= text.size()) {
        size_t end = text.find(separator, begin);
        if (end == std::string::npos) end = text.size();
        const std::string part = TrimBlanks(text.substr(begin, end - begin));
        if (!part.empty()) parts.push_back(part);
        begin = end + 1;
    }
    return parts;
}

bool ReadSmallFile(const std::string& path, std::string& text)
{
    std::string reason;
    return LoadBytesFromFile(path, text, reason, kMaxDesktopFileSize);
}

// ---- where the lists and the entries lie ----

std::vector<std::string> MimeappsFileNames()
{
    std::vector<std::string> names;
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    for (const std::string& desktop : Split(desktops ? desktops : "", ':'))
        names.push_back(AsciiLower(desktop) + "-mimeapps.list");
    names.push_back("mimeapps.list");
    return names;
}

std::vector<std::string> MimeappsFolders()
{
    std::vector<std::string> folders{XdgConfigHome()};
    for (const std::string& folder : XdgConfigDirs()) folders.push_back(folder);
    folders.push_back(XdgDataHome() + "/applications");
    for (const std::string& folder : XdgDataDirs()) folders.push_back(folder + "/applications");
    return folders;
}

std::vector<std::string> ApplicationFolders()
{
    std::vector<std::string> folders{XdgDataHome() + "/applications"};
    for (const std::string& folder : XdgDataDirs()) folders.push_back(folder + "/applications");
    return folders;
}

// A desktop-file id names a file, never a path.
bool IsPlainDesktopId(const std::string& id)
{
    static const std::string suffix = ".desktop";
    return id.size() > suffix.size() && id.find('/') == std::string::npos &&
           id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// The Exec value of the installed, not hidden entry with that id.
bool FindDesktopExec(const std::string& id, std::string& exec)
{
    if (!IsPlainDesktopId(id)) return false;
    for (const std::string& folder : ApplicationFolders()) {
        std::string text, hidden;
        if (!ReadSmallFile(folder + "/" + id, text)) continue;
        if (FindIniValue(text, "Desktop Entry", "Hidden", hidden) && hidden == "true") return false;
        return FindIniValue(text, "Desktop Entry", "Exec", exec) && !exec.empty();
    }
    return false;
}

bool FindDefaultExec(const std::string& mimeType, std::string& exec)
{
    for (const std::string& folder : MimeappsFolders()) {
        for (const std::string& name : MimeappsFileNames()) {
            std::string text, ids;
            if (!ReadSmallFile(folder + "/" + name, text)) continue;
            if (!FindIniValue(text, "Default Applications", mimeType, ids)) continue;
            for (const std::string& id : Split(ids, ';')) {
                if (FindDesktopExec(id, exec)) return true;
            }
        }
    }
    return false;
}

// ---- the Exec value ----

bool IsAddressFieldCode(char code) { return code == 'u' || code == 'U' || code == 'f' || code == 'F'; }

// Field codes expanded the Windows way; false when the argument was only codes
// that stand for nothing here (%i %c %k and the deprecated ones).
bool ExpandFieldCodes(const std::string& argument, std::string& expanded)
{
    expanded.clear();
    bool dropped = false;
    for (size_t i = 0; i < argument.size(); ++i) {
        if (argument[i] != '%' || i + 1 >= argument.size()) {
            expanded += argument[i];
            continue;
        }
        const char code = argument[++i];
        if (code == '%') {
            expanded += '%';
        } else if (IsAddressFieldCode(code)) {
            expanded += "%1";
        } else {
            dropped = true;
        }
    }
    return !(dropped && expanded.empty());
}

std::string QuoteArgument(const std::string& argument)
{
    std::string out = "\"";
    for (const char c : argument) {
        if (c == '"') out += '\\';
        out += c;
    }
    return out + "\"";
}

bool NeedsQuotes(const std::string& argument)
{
    return argument.empty() || argument.find_first_of(" \t\"") != std::string::npos;
}

} // namespace

std::string ExecToCommandLine(const std::string& exec)
{
    const std::vector<std::string> arguments = SplitDesktopExecKeepingFieldCodes(exec);
    if (arguments.empty()) return std::string();
    std::string command = QuoteArgument(arguments[0]);
    for (size_t i = 1; i < arguments.size(); ++i) {
        std::string expanded;
        if (!ExpandFieldCodes(arguments[i], expanded)) continue;
        command += ' ';
        command += NeedsQuotes(expanded) ? QuoteArgument(expanded) : expanded;
    }
    return command;
}

std::string FindDefaultSchemeCommand(const std::string& scheme)
{
    std::string exec;
    if (scheme.empty() || !FindDefaultExec("x-scheme-handler/" + AsciiLower(scheme), exec)) return std::string();
    return ExecToCommandLine(exec);
}

} // namespace platform
