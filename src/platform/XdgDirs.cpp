/*
 * Resolves the XDG base folders from the environment, falling back to folders under the home
 * folder or to fixed defaults. Relative or empty values are ignored and trailing slashes trimmed.
 * HomeFolder takes $HOME, else the account's passwd entry, else "/", and BaseFolder builds on it.
 */
#include "platform/XdgDirs.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace {

std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string WithoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// The rules ask to ignore relative paths in these variables.
bool IsAbsolute(const std::string& path) { return !path.empty() && path[0] == '/'; }

std::string AccountHomeFolder()
{
    // 16 KiB holds the passwd entry's strings. A failing call, including one that needs a larger
    // buffer, gives "", and HomeFolder then falls back to "/".
    std::vector<char> buffer(16 * 1024);
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found ||
        !found->pw_dir)
        return std::string();
    return found->pw_dir;
}

std::string BaseFolder(const char* variable, const char* fallbackUnderHome)
{
    const std::string value = Environment(variable);
    if (IsAbsolute(value)) return WithoutTrailingSlashes(value);
    const std::string home = HomeFolder();
    // A home of "/" gives "/.config" rather than "//.config".
    return (home == "/" ? std::string() : home) + fallbackUnderHome;
}

std::vector<std::string> FolderList(const char* variable, std::vector<std::string> fallback)
{
    std::vector<std::string> folders;
    const std::string value = Environment(variable);
    size_t begin = 0;
    // `<=` also visits the empty entry after a trailing ":". For example, "/a:rel::/b/" gives
    // {"/a", "/b"}, and an unset variable gives one empty entry and so the fallback.
    while (begin <= value.size()) {
        size_t end = value.find(':', begin);
        if (end == std::string::npos) end = value.size();
        const std::string entry = value.substr(begin, end - begin);
        if (IsAbsolute(entry)) folders.push_back(WithoutTrailingSlashes(entry));
        begin = end + 1;
    }
    return folders.empty() ? fallback : folders;
}

} // namespace

std::string HomeFolder()
{
    std::string home = Environment("HOME");
    if (!IsAbsolute(home)) home = AccountHomeFolder();
    return IsAbsolute(home) ? WithoutTrailingSlashes(home) : std::string("/");
}

std::string XdgConfigHome() { return BaseFolder("XDG_CONFIG_HOME", "/.config"); }

std::string XdgDataHome() { return BaseFolder("XDG_DATA_HOME", "/.local/share"); }

std::vector<std::string> XdgConfigDirs() { return FolderList("XDG_CONFIG_DIRS", {"/etc/xdg"}); }

std::vector<std::string> XdgDataDirs()
{
    return FolderList("XDG_DATA_DIRS", {"/usr/local/share", "/usr/share"});
}

} // namespace platform
