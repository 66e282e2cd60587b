// A scripted POP3 server on loopback for the faults a real server rarely shows:
// a thread accepts one connection after another and runs the script on each.
#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

class CFakePop3Server;

// One accepted connection, as the script sees it.
class CFakeConnection {
public:
    CFakeConnection(int fd, CFakePop3Server& server) : m_fd(fd), m_server(server) {}

    // Sends the bytes as they are, once the hook set by BeforeEachSend ran;
    // failures (the client left) are ignored.
    void Send(const std::string& bytes);
    void SendLine(const std::string& line) { Send(line + "\r\n"); }
    // The next line without its CR LF, recorded as a command the server saw;
    // false when the client closed, the server stops or the wait runs out.
    bool ReadLine(std::string& line, std::chrono::milliseconds wait = std::chrono::seconds(10));
    // Every later Send runs the hook first: the time a slow server takes,
    // which tests put on the client's clock.
    void BeforeEachSend(std::function<void()> hook) { m_beforeSend = std::move(hook); }
    // The connection ends with a reset instead of an orderly close.
    void ResetOnClose();
    // Reads (and records) lines until the client closes or the server stops.
    void WaitForClientToLeave();

private:
    int m_fd;
    CFakePop3Server& m_server;
    std::string m_received;
    std::function<void()> m_beforeSend;
};

class CFakePop3Server {
public:
    using TScript = std::function<void(CFakeConnection&)>;

    // Listens on 127.0.0.1, or on ::1 for ipv6; raises when it cannot.
    explicit CFakePop3Server(TScript script, bool ipv6 = false);
    ~CFakePop3Server();
    CFakePop3Server(const CFakePop3Server&) = delete;
    CFakePop3Server& operator=(const CFakePop3Server&) = delete;

    // Stops serving: a script waiting for its client ends and closes the
    // connection. The destructor stops too.
    void Stop();

    int Port() const { return m_port; }
    int Connections() const { return m_connections; }
    // Every line that clients sent, in order.
    std::vector<std::string> Commands() const;

    // A well-behaved server: the maildrop of user with password holds count
    // messages; quitReply answers QUIT.
    static TScript Maildrop(int count, const std::string& user = "user", const std::string& password = "secret",
                            const std::string& quitReply = "+OK bye");
    // Maildrop, with every line of the server (the greeting too) sent only
    // after beforeEachLine ran.
    static TScript SlowMaildrop(int count, std::function<void()> beforeEachLine);
    // A loopback port on which nothing listens.
    static int UnusedPort();

private:
    friend class CFakeConnection;
    void Serve();
    void Record(const std::string& line);
    bool Stopping() const { return m_stop; }

    TScript m_script;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_connections{0};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_commands;
    std::thread m_thread;
};
