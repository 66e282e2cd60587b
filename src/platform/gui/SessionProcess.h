// A program of the user's session as the session started it: its executable,
// arguments, environment and working folder, read from /proc while it runs, so
// that it can be started again the same way once it has ended.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace platform {

class CSessionProcess {
public:
    CSessionProcess(std::string program, std::vector<std::string> arguments, std::vector<std::string> environment,
                    std::string folder);

    // The process as it runs now; none when it is gone or not readable.
    static std::optional<CSessionProcess> Of(pid_t pid);

    // The executable's path; the argument vector (argv[0] first); the
    // environment ("NAME=value"); the working folder.
    const std::string& Program() const { return program_; }
    const std::vector<std::string>& Arguments() const { return arguments_; }
    const std::vector<std::string>& Environment() const { return environment_; }
    const std::string& Folder() const { return folder_; }

    // Starts the program again with all of the above and nothing of this
    // process: a session of its own, no parent but the system's (it is not this
    // process's child), standard streams on /dev/null, no other descriptor,
    // default signal handling. Does not wait for it; false when it cannot start.
    bool StartAgain() const;

private:
    std::string program_;
    std::vector<std::string> arguments_;
    std::vector<std::string> environment_;
    std::string folder_;
};

} // namespace platform
