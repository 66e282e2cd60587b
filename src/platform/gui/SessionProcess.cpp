#include "platform/gui/SessionProcess.h"

#include "platform/ExePath.h"
#include "platform/FileDescriptor.h"
#include "platform/gui/RunningProcesses.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform {

namespace {

bool ReadProcessLink(pid_t pid, const char* name, std::string& target)
{
    target = ReadProcessFileLink("/proc/" + std::to_string(pid) + "/" + name);
    return !target.empty();
}

std::vector<char*> PointersTo(const std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (const std::string& text : texts) pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// The descriptor that tells the parent why the program did not start.
constexpr int kReportFd = 3;

// In the started process, before the program replaces it: only calls that are
// safe after fork in a process with threads.
void PrepareChild(int report)
{
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    for (int signal = 1; signal < NSIG; ++signal) ::sigaction(signal, &standard, nullptr);
    const int null = ::open("/dev/null", O_RDWR);
    for (int stream = 0; stream <= 2; ++stream) ::dup2(null, stream);
    if (report != kReportFd) ::dup3(report, kReportFd, O_CLOEXEC);
    if (::syscall(SYS_close_range, kReportFd + 1, ~0U, 0) != 0) {
        for (int fd = kReportFd + 1; fd < 65536; ++fd) ::close(fd);
    }
}

} // namespace

CSessionProcess::CSessionProcess(std::string program, std::vector<std::string> arguments,
                                 std::vector<std::string> environment, std::string folder)
    : program_(std::move(program)), arguments_(std::move(arguments)), environment_(std::move(environment)),
      folder_(std::move(folder))
{
}

std::optional<CSessionProcess> CSessionProcess::Of(pid_t pid)
{
    std::string program, folder;
    std::vector<std::string> arguments, environment;
    if (!ReadProcessLink(pid, "exe", program) || !ReadProcessLink(pid, "cwd", folder) ||
        !ReadProcessEntries(pid, "cmdline", arguments) || !ReadProcessEntries(pid, "environ", environment))
        return std::nullopt;
    return CSessionProcess(program, arguments, environment, folder);
}

// Forks twice: the middle process makes a new session and ends at once, so the
// program is nobody's child here and is reaped by the system.
bool CSessionProcess::StartAgain() const
{
    if (program_.empty() || arguments_.empty()) return false;
    const std::vector<char*> argv = PointersTo(arguments_);
    const std::vector<char*> envp = PointersTo(environment_);
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    CFileDescriptor reading(pipeFds[0]), writing(pipeFds[1]);
    // Above the standard streams, whatever this process has open.
    const int report = ::fcntl(writing.Get(), F_DUPFD_CLOEXEC, kReportFd);
    if (report < 0) return false;
    CFileDescriptor reportCopy(report);
    const pid_t middle = ::fork();
    if (middle < 0) return false;
    if (middle == 0) {
        ::setsid();
        const pid_t program = ::fork();
        if (program == 0) {
            PrepareChild(report);
            // A working folder removed since is replaced by the root folder.
            if (::chdir(folder_.c_str()) == 0 || ::chdir("/") == 0) ::execve(program_.c_str(), argv.data(), envp.data());
            const int error = errno;
            (void)!::write(kReportFd, &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(program < 0 ? 1 : 0);
    }
    writing.Close();
    reportCopy.Close();
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    // Closed without a word once the program has replaced the started process.
    int error = 0;
    ssize_t got;
    while ((got = ::read(reading.Get(), &error, sizeof error)) < 0 && errno == EINTR) {
    }
    return got == 0;
}

} // namespace platform
