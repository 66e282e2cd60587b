// A real POP3 server for the tests: dovecot on loopback with its own
// configuration and maildirs in a temporary folder and a free port. Users:
// alice (password "apw", no mail) and bob (password "bpw", three messages).
// Needs root, to run dovecot as its own system user. Dovecot logs to a pipe
// that the fixture drains, so it opens no log file of its own; any number of
// servers may start side by side, in any order.
#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>

class CDovecotServer {
public:
    static constexpr const char* kProgram = "/usr/sbin/dovecot";
    static constexpr int kBobMessages = 3;

    static bool IsInstalled();

    CDovecotServer() = default;
    ~CDovecotServer();
    CDovecotServer(const CDovecotServer&) = delete;
    CDovecotServer& operator=(const CDovecotServer&) = delete;

    // Sets the folder up and starts the server; the reason when it cannot.
    bool Start(std::string& reason);
    void Stop();

    int Port() const { return m_port; }
    // The messages in the user's maildir, read or not.
    int CountMessages(const std::string& user) const;
    // What dovecot wrote to its log and its output so far.
    std::string Log() const;

private:
    bool Prepare(std::string& reason);
    bool WriteConfig(std::string& reason);
    bool Launch(std::string& reason);
    std::string Greeting() const;
    bool WaitUntilAnswering(std::string& reason);
    void DrainLog(int fd);
    void StopLogReader();

    std::string m_folder;
    int m_port = 0;
    pid_t m_pid = -1;
    std::thread m_logReader;
    std::atomic<bool> m_stopLogReader{false};
    mutable std::mutex m_logMutex;
    std::string m_log;
};
