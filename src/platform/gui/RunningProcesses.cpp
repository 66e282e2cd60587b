#include "platform/gui/RunningProcesses.h"

#include "platform/FileDescriptor.h"
#include "platform/TemporaryFile.h"

#include <cctype>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// Longer command lines are cut; the program and its first options come first.
constexpr size_t kMaxCommandLine = 64 * 1024;
// Environments are taken whole up to the size the kernel allows for a program's
// arguments and environment together (a quarter of an 8 MB stack).
constexpr size_t kMaxEnvironment = 2 * 1024 * 1024;
// A bound on the processes looked at, far above any real desktop session.
constexpr size_t kMaxProcesses = 100000;

bool IsProcessId(const char* name)
{
    if (!*name) return false;
    for (; *name; ++name) {
        if (!std::isdigit(static_cast<unsigned char>(*name))) return false;
    }
    return true;
}

// A file of the process folder: "cmdline" or "environ", entries ending in zeros.
bool ReadProcessFile(const std::string& folder, const char* name, std::string& bytes,
                     size_t limit = kMaxCommandLine)
{
    const int fd = ::open((folder + "/" + name).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    CFileDescriptor file(fd);
    bytes.clear();
    char buffer[4096];
    while (bytes.size() < limit) {
        const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
        if (got < 0) return false;
        if (got == 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    if (bytes.size() > limit) bytes.resize(limit);
    return !bytes.empty();
}

ProcessArguments SplitAtZeros(const std::string& bytes)
{
    ProcessArguments arguments;
    size_t begin = 0;
    while (begin < bytes.size()) {
        size_t end = bytes.find('\0', begin);
        if (end == std::string::npos) end = bytes.size();
        arguments.push_back(bytes.substr(begin, end - begin));
        begin = end + 1;
    }
    return arguments;
}

bool RunsOnDisplay(const std::string& folder, const char* display)
{
    if (!display) return true;
    std::string bytes;
    if (!ReadProcessFile(folder, "environ", bytes)) return false;
    for (const std::string& variable : SplitAtZeros(bytes)) {
        if (variable.compare(0, 8, "DISPLAY=") == 0) return variable.compare(8, std::string::npos, display) == 0;
    }
    return false;
}

} // namespace

std::vector<ProcessArguments> ListOwnProcesses(const char* display)
{
    std::vector<ProcessArguments> processes;
    for (OwnProcess& process : ListOwnProcessesWithIds(display)) processes.push_back(std::move(process.arguments));
    return processes;
}

std::vector<OwnProcess> ListOwnProcessesWithIds(const char* display)
{
    std::vector<OwnProcess> processes;
    DIR* proc = ::opendir("/proc");
    if (!proc) return processes;
    const uid_t self = ::getuid();
    size_t looked = 0;
    while (const dirent* entry = ::readdir(proc)) {
        if (!IsProcessId(entry->d_name) || ++looked > kMaxProcesses) continue;
        const std::string folder = std::string("/proc/") + entry->d_name;
        struct stat info {};
        if (::stat(folder.c_str(), &info) != 0 || info.st_uid != self) continue;
        std::string bytes;
        if (ReadProcessFile(folder, "cmdline", bytes) && RunsOnDisplay(folder, display))
            processes.push_back({pid_t(std::strtol(entry->d_name, nullptr, 10)), SplitAtZeros(bytes)});
    }
    ::closedir(proc);
    return processes;
}

bool ReadProcessEntries(pid_t pid, const char* name, std::vector<std::string>& entries)
{
    std::string bytes;
    const size_t limit = std::string(name) == "environ" ? kMaxEnvironment : kMaxCommandLine;
    // A process is started again from these: one cut at the limit is refused.
    if (!ReadProcessFile("/proc/" + std::to_string(pid), name, bytes, limit) || bytes.size() >= limit) return false;
    entries = SplitAtZeros(bytes);
    return true;
}

std::string ProgramBaseName(const std::string& path)
{
    return NameOfPath(path);
}

} // namespace platform
