// A real POP3 server for the tests: dovecot on loopback with its own
// configuration and maildirs in a temporary folder and a free port. Users:
// alice (password "apw", no mail) and bob (password "bpw", three messages).
// Needs root, to run dovecot as its own system user.
#pragma once

#include <string>
#include <sys/types.h>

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

private:
    bool Prepare(std::string& reason);
    bool WaitUntilAnswering(std::string& reason);

    std::string m_folder;
    int m_port = 0;
    pid_t m_pid = -1;
};
