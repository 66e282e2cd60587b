#include "platform/DefaultApps.h"

#include "platform/Conversions.h"
#include "platform/DesktopEntry.h"
#include "platform/IniText.h"
#include "platform/TextFile.h"
#include "platform/XdgDirs.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

std::vector<std::string> DesktopSpecificNames()
{
    std::vector<std::string> names;
    const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
    for (const std::string& desktop : Split(desktops ? desktops : "", ':'))
        names.push_back(AsciiLower(desktop) + "-mimeapps.list");
    return names;
}

// A folder that may hold mimeapps.list files; the "applications" folders hold the
// desktop entries too.
struct TMimeappsFolder {
    std::string path;
    bool holdsEntries;
};

// Most important first.
std::vector<TMimeappsFolder> MimeappsFolders()
{
    std::vector<TMimeappsFolder> folders{{XdgConfigHome(), false}};
    for (const std::string& folder : XdgConfigDirs()) folders.push_back({folder, false});
    folders.push_back({XdgDataHome() + "/applications", true});
    for (const std::string& folder : XdgDataDirs()) folders.push_back({folder + "/applications", true});
    return folders;
}

std::vector<std::string> ApplicationFolders()
{
    std::vector<std::string> folders;
    for (const TMimeappsFolder& folder : MimeappsFolders()) {
        if (folder.holdsEntries) folders.push_back(folder.path);
    }
    return folders;
}

// A desktop-file id names a file, never a path.
bool IsPlainDesktopId(const std::string& id)
{
    static const std::string suffix = ".desktop";
    return id.size() > suffix.size() && id.find('/') == std::string::npos &&
           id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// An installed desktop entry: where it lies and its text.
struct TDesktopEntry {
    std::string path;
    std::string text;
};

std::string EntryValue(const TDesktopEntry& entry, const char* key)
{
    std::string value;
    FindIniValue(entry.text, "Desktop Entry", key, value);
    return value;
}

// The installed, not hidden entry with that id and an Exec value.
bool FindDesktopEntry(const std::string& id, TDesktopEntry& entry)
{
    if (!IsPlainDesktopId(id)) return false;
    for (const std::string& folder : ApplicationFolders()) {
        entry.path = folder + "/" + id;
        if (!ReadSmallFile(entry.path, entry.text)) continue;
        return EntryValue(entry, "Hidden") != "true" && !EntryValue(entry, "Exec").empty();
    }
    return false;
}

bool FindFirstInstalled(const std::vector<std::string>& ids, TDesktopEntry& entry)
{
    for (const std::string& id : ids) {
        if (FindDesktopEntry(id, entry)) return true;
    }
    return false;
}

// The desktop ids a list file gives the type in [group]; none when the file is missing.
std::vector<std::string> ListedIds(const std::string& path, const char* group, const std::string& mimeType)
{
    std::string text, ids;
    if (!ReadSmallFile(path, text) || !FindIniValue(text, group, mimeType, ids)) return {};
    return Split(ids, ';');
}

// The ids of the entries of an applications folder that name the type in their
// MimeType key: as the folder's mimeinfo.cache lists them, or, without a cache,
// read from the entries themselves in the order of their names.
std::vector<std::string> EntriesOfType(const std::string& folder, const std::string& mimeType)
{
    const std::string cache = folder + "/mimeinfo.cache";
    if (FileExists(cache)) return ListedIds(cache, "MIME Cache", mimeType);
    std::vector<std::string> ids;
    std::error_code error;
    for (const auto& file : std::filesystem::directory_iterator(folder, error)) {
        const std::string id = file.path().filename().string();
        TDesktopEntry entry;
        if (!IsPlainDesktopId(id) || !ReadSmallFile(file.path().string(), entry.text)) continue;
        for (const std::string& type : Split(EntryValue(entry, "MimeType"), ';')) {
            if (AsciiLower(type) == mimeType) ids.push_back(id);
        }
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

bool Contains(const std::vector<std::string>& ids, const std::string& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// The first installed id of the [Default Applications] lines, the desktop-specific
// list of a folder before its mimeapps.list, folder by folder.
bool FindSetDefault(const std::string& mimeType, TDesktopEntry& entry)
{
    std::vector<std::string> names = DesktopSpecificNames();
    names.push_back("mimeapps.list");
    for (const TMimeappsFolder& folder : MimeappsFolders()) {
        for (const std::string& name : names) {
            if (FindFirstInstalled(ListedIds(folder.path + "/" + name, "Default Applications", mimeType), entry))
                return true;
        }
    }
    return false;
}

// The programs associated with the type, most preferred first: folder by folder
// the [Added Associations] of its mimeapps.list, then, in an applications folder,
// its entries that name the type. A [Removed Associations] line takes the program
// out of what this folder and the less important ones add. What a list says of an
// id holds only where no more important applications folder has an entry of that
// id: that entry speaks for itself.
std::vector<std::string> AssociatedIds(const std::string& mimeType)
{
    std::vector<std::string> associated, removed, moreImportant;
    const auto masked = [&moreImportant](const std::string& id) {
        for (const std::string& folder : moreImportant) {
            if (FileExists(folder + "/" + id)) return true;
        }
        return false;
    };
    const auto add = [&](const std::vector<std::string>& ids) {
        for (const std::string& id : ids) {
            if (!masked(id) && !Contains(removed, id) && !Contains(associated, id)) associated.push_back(id);
        }
    };
    for (const TMimeappsFolder& folder : MimeappsFolders()) {
        const std::string list = folder.path + "/mimeapps.list";
        add(ListedIds(list, "Added Associations", mimeType));
        for (const std::string& id : ListedIds(list, "Removed Associations", mimeType)) {
            if (!masked(id)) removed.push_back(id);
        }
        if (!folder.holdsEntries) continue;
        add(EntriesOfType(folder.path, mimeType));
        moreImportant.push_back(folder.path);
    }
    return associated;
}

// The desktop's default program for the type: the set default, else the most
// preferred associated program that is installed.
bool FindDefaultEntry(const std::string& scheme, TDesktopEntry& entry)
{
    if (scheme.empty()) return false;
    const std::string mimeType = "x-scheme-handler/" + AsciiLower(scheme);
    return FindSetDefault(mimeType, entry) || FindFirstInstalled(AssociatedIds(mimeType), entry);
}

// ---- the Exec value ----

bool IsAddressFieldCode(char code) { return code == 'u' || code == 'U' || code == 'f' || code == 'F'; }

// What the field codes of an argument stand for.
struct TFieldValues {
    std::string address; // %u %U %f %F
    std::string name;    // %c
    std::string entry;   // %k
    std::string icon;    // %i as an argument of its own: "--icon" and the icon
};

// The argument with its field codes expanded and "%%" read as "%"; false when it
// was only codes that expanded to nothing (it is then left out). The deprecated
// codes and %i stand for nothing here.
bool ExpandFieldCodes(const std::string& argument, const TFieldValues& values, std::string& expanded)
{
    expanded.clear();
    bool coded = false;
    for (size_t i = 0; i < argument.size(); ++i) {
        if (argument[i] != '%' || i + 1 >= argument.size()) {
            expanded += argument[i];
            continue;
        }
        const char code = argument[++i];
        if (code == '%') {
            expanded += '%';
            continue;
        }
        coded = true;
        if (IsAddressFieldCode(code)) expanded += values.address;
        else if (code == 'c') expanded += values.name;
        else if (code == 'k') expanded += values.entry;
    }
    return !(coded && expanded.empty());
}

// An Exec value split into the program and its arguments, the field codes
// expanded; an argument "%i" is left out where there is no icon.
std::vector<std::string> ExpandedArguments(const std::string& exec, const TFieldValues& values)
{
    const std::vector<std::string> split = SplitDesktopExecKeepingFieldCodes(exec);
    if (split.empty()) return split;
    std::vector<std::string> arguments{split[0]};
    for (size_t i = 1; i < split.size(); ++i) {
        std::string expanded;
        if (split[i] == "%i") {
            if (!values.icon.empty()) arguments.insert(arguments.end(), {"--icon", values.icon});
        } else if (ExpandFieldCodes(split[i], values, expanded)) {
            arguments.push_back(expanded);
        }
    }
    return arguments;
}

// The arguments of an entry's Exec value as the desktop starts it without any
// address.
std::vector<std::string> ExecArguments(const TDesktopEntry& entry)
{
    return ExpandedArguments(EntryValue(entry, "Exec"),
                             {"", UnescapeDesktopString(EntryValue(entry, "Name")), entry.path,
                              UnescapeDesktopString(EntryValue(entry, "Icon"))});
}

// The user's terminal program: $TERMINAL, else the system's default terminal.
std::string TerminalProgram()
{
    const char* terminal = std::getenv("TERMINAL");
    return terminal && *terminal ? terminal : "x-terminal-emulator";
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
    const std::vector<std::string> arguments = ExpandedArguments(exec, {"%1", "", "", ""});
    if (arguments.empty()) return std::string();
    std::string command = QuoteArgument(arguments[0]);
    for (size_t i = 1; i < arguments.size(); ++i) {
        command += ' ';
        command += NeedsQuotes(arguments[i]) ? QuoteArgument(arguments[i]) : arguments[i];
    }
    return command;
}

std::string FindDefaultSchemeCommand(const std::string& scheme)
{
    TDesktopEntry entry;
    return FindDefaultEntry(scheme, entry) ? ExecToCommandLine(EntryValue(entry, "Exec")) : std::string();
}

std::vector<std::string> FindDefaultSchemeProgram(const std::string& scheme)
{
    TDesktopEntry entry;
    if (!FindDefaultEntry(scheme, entry)) return {};
    std::vector<std::string> arguments = ExecArguments(entry);
    if (arguments.empty() || EntryValue(entry, "Terminal") != "true") return arguments;
    arguments.insert(arguments.begin(), {TerminalProgram(), "-e"});
    return arguments;
}

} // namespace platform
