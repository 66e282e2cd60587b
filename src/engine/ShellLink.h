// One shortcut file. A shortcut named "X.lnk" is kept as the desktop entry
// "X.desktop" beside it, which is what the XDG autostart folders run at log-on.
#pragma once

#include <cstdint>
#include <string>

constexpr int32_t SW_SHOWNORMAL = 1;

class CShellLink {
public:
    // The shortcut's name, always ending in ".lnk" (see SetLinkFile).
    std::string LinkFile;
    std::string TargetPath;
    // The arguments as one Windows-style text ("-ChangeNow", "\"a b\" c").
    std::string Arguments;
    std::string WorkingDirectory;
    std::string IconPath;
    // Desktop entries name one icon, not an index into a file: not written.
    int32_t IconIndex = 0;
    std::string Description;
    // Desktop entries have no hot key or show state: not written.
    uint16_t HotKey = 0;
    int32_t ShowCmd = SW_SHOWNORMAL;

    virtual ~CShellLink() = default;

    void SetDefaults();
    // Stores the path with its extension changed to ".lnk".
    void SetLinkFile(const std::string& linkFile);
    void SetTargetPath(const std::string& targetPath) { TargetPath = targetPath; }
    void SetArguments(const std::string& arguments) { Arguments = arguments; }
    void SetWorkingDirectory(const std::string& workingDirectory) { WorkingDirectory = workingDirectory; }

    // Writes the entry EntryFileName(LinkFile), replacing one of that name, and
    // creates its folder when missing: Type=Application, Name (the link's name
    // without folder and extension), Exec (target and arguments), Path (working
    // folder), Icon, Comment (description), Terminal=false. False when LinkFile or
    // TargetPath is empty or the file cannot be written (an old entry then stays).
    bool CreateLinkFile();
    // Reads TargetPath, Arguments, WorkingDirectory, IconPath and Description back
    // from EntryFileName(LinkFile); false when it cannot be read or has no Exec.
    bool LoadLinkFile();

    // The desktop entry that stands for the shortcut: the name with ".desktop" as
    // its extension.
    static std::string EntryFileName(const std::string& linkFile);
    // The path with the extension (the part of the file name from its last dot on)
    // replaced by ext, or ext appended when the name has no dot.
    static std::string ChangeFileExt(const std::string& path, const std::string& ext);
};
