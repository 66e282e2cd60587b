/*
 * Keeps a shortcut as a desktop entry file. LinkFile carries a .lnk extension, and EntryFileName
 * swaps it for .desktop to get the file actually written and read. CreateLinkFile builds the
 * entry's text from the target, its split arguments, a name, an icon, a comment and a working
 * directory. LoadLinkFile parses Exec back into TargetPath and Arguments and reads the optional
 * keys. ChangeFileExt and the file name helpers decide what counts as an extension.
 */
#include "engine/ShellLink.h"

#include "platform/CommandLine.h"
#include "platform/DesktopEntry.h"
#include "platform/IniText.h"
#include "platform/TextFile.h"

#include <sys/stat.h>
#include <vector>

namespace {

const char* const kEntryGroup = "Desktop Entry";
// A desktop entry is a few hundred bytes.
constexpr size_t kMaxEntrySize = 1024 * 1024;

// The index after the last slash, or 0 when there is none. "/a/b.lnk" gives 3.
size_t FileNameStart(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? 0 : slash + 1;
}

std::string NameWithoutExtension(const std::string& path)
{
    // The name is cut from the path first, so a dot in a directory is never taken for the
    // extension. "dir.x/a.b.lnk" gives "a.b".
    const std::string name = path.substr(FileNameStart(path));
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string EntryLine(const std::string& key, const std::string& value) { return key + "=" + value + "\n"; }

std::string ReadEntryString(const std::string& text, const std::string& key)
{
    std::string value;
    // A missing key yields an empty string, so loading clears fields that the entry lacks.
    return platform::FindIniValue(text, kEntryGroup, key, value) ? platform::UnescapeDesktopString(value)
                                                                 : std::string();
}

} // namespace

void CShellLink::SetDefaults()
{
    LinkFile.clear();
    TargetPath.clear();
    Arguments.clear();
    WorkingDirectory.clear();
    IconPath.clear();
    IconIndex = 0;
    Description.clear();
    HotKey = 0;
    // The other fields are emptied or zeroed, and the show command goes back to normal.
    ShowCmd = SW_SHOWNORMAL;
}

void CShellLink::SetLinkFile(const std::string& linkFile) { LinkFile = ChangeFileExt(linkFile, ".lnk"); }

bool CShellLink::CreateLinkFile()
{
    // Both the entry's path and a target are required.
    if (LinkFile.empty() || TargetPath.empty()) return false;
    std::vector<std::string> argv{TargetPath};
    for (const std::string& argument : platform::SplitCommandLineArguments(Arguments)) argv.push_back(argument);
    std::string name = NameWithoutExtension(LinkFile);
    // A link file named only ".lnk" has an empty name, so the target's name is used instead.
    if (name.empty()) name = NameWithoutExtension(TargetPath);

    std::string text = "[" + std::string(kEntryGroup) + "]\n";
    text += EntryLine("Type", "Application");
    text += EntryLine("Name", platform::EscapeDesktopString(name));
    if (!Description.empty()) text += EntryLine("Comment", platform::EscapeDesktopString(Description));
    if (!IconPath.empty()) text += EntryLine("Icon", platform::EscapeDesktopString(IconPath));
    text += EntryLine("Exec", platform::BuildDesktopExec(argv));
    if (!WorkingDirectory.empty()) text += EntryLine("Path", platform::EscapeDesktopString(WorkingDirectory));
    text += EntryLine("Terminal", "false");

    const std::string entry = EntryFileName(LinkFile);
    const size_t nameStart = FileNameStart(entry);
    // Parent directories are created with mode 0700. A bare name or one directly under "/"
    // (nameStart 0 or 1) skips this.
    if (nameStart > 1 && !platform::ForceDirectories(entry.substr(0, nameStart - 1), 0700)) return false;
    std::string reason;
    // Written atomically with mode 0644. The failure reason is dropped and only the result is
    // returned.
    return platform::SaveStringToFileAtomically(entry, text, S_IRUSR | S_IWUSR | S_IRGRP | S_IROTH, reason);
}

bool CShellLink::LoadLinkFile()
{
    std::string text, reason, exec;
    if (LinkFile.empty() || !platform::LoadBytesFromFile(EntryFileName(LinkFile), text, reason, kMaxEntrySize))
        return false;
    // Exec is the one required key; without it, or with an empty command, nothing is changed.
    if (!platform::FindIniValue(text, kEntryGroup, "Exec", exec)) return false;
    const std::vector<std::string> argv = platform::SplitDesktopExec(exec);
    if (argv.empty()) return false;
    TargetPath = argv.front();
    // Everything after the program is joined back into one argument string. LinkFile, IconIndex,
    // HotKey and ShowCmd keep their values.
    Arguments = platform::JoinCommandLineArguments(std::vector<std::string>(argv.begin() + 1, argv.end()));
    WorkingDirectory = ReadEntryString(text, "Path");
    IconPath = ReadEntryString(text, "Icon");
    Description = ReadEntryString(text, "Comment");
    return true;
}

std::string CShellLink::EntryFileName(const std::string& linkFile) { return ChangeFileExt(linkFile, ".desktop"); }

std::string CShellLink::ChangeFileExt(const std::string& path, const std::string& ext)
{
    const size_t dot = path.rfind('.');
    // A dot before the last slash belongs to a directory, so the extension is appended: "/a.b/c"
    // becomes "/a.b/c.lnk", while "c.txt" becomes "c.lnk".
    if (dot == std::string::npos || dot < FileNameStart(path)) return path + ext;
    return path.substr(0, dot) + ext;
}
