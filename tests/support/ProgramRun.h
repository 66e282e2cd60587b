// A real program run by a test, with only the environment the test gives it
// (and the sanitizers' options of the test's own run).
#pragma once

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "TestFolders.h"

namespace test_support {

// A build under the sanitizers runs its programs with the options the test run
// has (ASAN_OPTIONS=detect_leaks=0, say): without them a program that ends
// normally would report the toolkit's allocations kept to its end as leaks and
// end with a status of the sanitizer's.
inline void PassSanitizerOptions(std::vector<std::string>& environment)
{
    for (const std::string name : {"ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS", "TSAN_OPTIONS"}) {
        const char* value = std::getenv(name.c_str());
        if (value) environment.push_back(name + "=" + value);
    }
}

// One run of the program: no input, no output, its errors into errorFile;
// killed if still running when destroyed.
class CProgramRun {
public:
    CProgramRun(const std::string& program, const std::vector<std::string>& arguments,
                const std::vector<std::string>& environment, const std::string& errorFile)
    {
        std::vector<std::string> args = {program};
        args.insert(args.end(), arguments.begin(), arguments.end());
        std::vector<std::string> env = environment;
        PassSanitizerOptions(env);
        std::vector<char*> argv, envp;
        for (std::string& arg : args) argv.push_back(&arg[0]);
        argv.push_back(nullptr);
        for (std::string& variable : env) envp.push_back(&variable[0]);
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~CProgramRun() { Kill(); }
    CProgramRun(const CProgramRun&) = delete;
    CProgramRun& operator=(const CProgramRun&) = delete;

    bool Started() const { return m_pid > 0; }
    pid_t Pid() const { return m_pid; }

    // True when the program ended within the limit; its exit code then in ExitCode().
    bool WaitForEnd(std::chrono::milliseconds limit)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!m_ended && m_pid > 0) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_ended = true;
                m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
                break;
            }
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_ended;
    }
    // The exit code, or -1 while running, when killed or never started.
    int ExitCode() const { return m_exitCode; }

    // Ends a program still running at once.
    void Kill()
    {
        if (m_pid <= 0 || m_ended) return;
        ::kill(m_pid, SIGKILL);
        ::waitpid(m_pid, nullptr, 0);
        m_ended = true;
    }

private:
    pid_t m_pid = -1;
    bool m_ended = false;
    int m_exitCode = -1;
};

// What a run came to: whether the program ended within its limit, its exit
// code (-1 when it did not), what it wrote to its errors, how long it ran.
struct TRun {
    bool finished = false;
    int exitCode = -1;
    std::string errors;
    std::chrono::milliseconds duration{0};
};

// Waits for the program, started at start, to end; killed when it runs past the limit.
inline TRun FinishRun(CProgramRun& program, const std::string& errorFile, std::chrono::milliseconds limit,
                      std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now())
{
    TRun run;
    if (!program.Started()) return run;
    if (!program.WaitForEnd(limit)) {
        program.Kill();
        run.errors = ReadBytes(errorFile);
        return run;
    }
    run.duration = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    run.finished = true;
    run.exitCode = program.ExitCode();
    run.errors = ReadBytes(errorFile);
    return run;
}

} // namespace test_support
