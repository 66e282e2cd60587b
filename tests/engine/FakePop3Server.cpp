/*
 * Implements the loopback POP3 test server. The constructor binds a listening socket on a port the
 * system picks and starts a thread running Serve, which accepts one connection at a time and hands
 * it to the script. The script talks through CFakeConnection, whose ReadLine records each received
 * line in the server's mutex-guarded list. Every blocking wait is cut into short polls that check
 * the stop flag, so Stop, and the destructor through it, can join the thread even while a script
 * waits on a silent client.
 */
#include "FakePop3Server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace {

// The longest any wait runs before looking at the stop flag again, which bounds how long Stop
// takes to join.
const auto kSlice = std::chrono::milliseconds(20);

int ListenOnLoopback(int& port, bool ipv6 = false)
{
    const int fd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    // Zeroed storage leaves the port 0, so bind takes any free port.
    sockaddr_storage storage{};
    socklen_t length;
    if (ipv6) {
        auto& address = reinterpret_cast<sockaddr_in6&>(storage);
        address.sin6_family = AF_INET6;
        address.sin6_addr = in6addr_loopback;
        length = sizeof address;
    } else {
        auto& address = reinterpret_cast<sockaddr_in&>(storage);
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof address;
    }
    auto* address = reinterpret_cast<sockaddr*>(&storage);
    // getsockname overwrites storage with the bound address, from which the port is read below; on
    // any failure the socket is closed before throwing, so no descriptor is left open.
    if (::bind(fd, address, length) != 0 || ::listen(fd, 8) != 0 || ::getsockname(fd, address, &length) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot listen on loopback");
    }
    port = ntohs(ipv6 ? reinterpret_cast<sockaddr_in6&>(storage).sin6_port
                      : reinterpret_cast<sockaddr_in&>(storage).sin_port);
    return fd;
}

bool WaitReadable(int fd, std::chrono::milliseconds slice)
{
    pollfd entry{fd, POLLIN, 0};
    // True only when input or a pending connection shows up within the slice; a timeout and a poll
    // error both give false, and callers loop back to recheck stopping.
    return ::poll(&entry, 1, static_cast<int>(slice.count())) > 0;
}

} // namespace

void CFakeConnection::Send(const std::string& bytes)
{
    if (m_beforeSend) m_beforeSend();
    std::size_t done = 0;
    // A partial send resumes at done, and stopping abandons the rest; MSG_NOSIGNAL turns a
    // departed peer into a failed send instead of SIGPIPE, and that case returns quietly.
    while (done < bytes.size() && !m_server.Stopping()) {
        const ssize_t sent = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (sent <= 0) return;
        done += static_cast<std::size_t>(sent);
    }
}

bool CFakeConnection::ReadLine(std::string& line, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        // Lines already buffered are served before reading more, so one recv holding several lines
        // yields them over several calls.
        const std::size_t lineFeed = m_received.find('\n');
        if (lineFeed != std::string::npos) {
            line = m_received.substr(0, lineFeed);
            m_received.erase(0, lineFeed + 1);
            // A lone LF also ends a line; a CR is removed only when it directly precedes the LF.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            m_server.Record(line);
            return true;
        }
        // The deadline is checked only between polls, so a wait can overrun it by up to one slice.
        if (m_server.Stopping() || std::chrono::steady_clock::now() >= deadline) return false;
        if (!WaitReadable(m_fd, kSlice)) continue;
        char chunk[1024];
        const ssize_t received = ::recv(m_fd, chunk, sizeof chunk, 0);
        // Zero means the client closed; an unfinished line left in m_received is never returned.
        if (received <= 0) return false;
        m_received.append(chunk, static_cast<std::size_t>(received));
    }
}

void CFakeConnection::ResetOnClose()
{
    // Linger on with a zero timeout makes the close in Serve send a reset instead of an orderly
    // shutdown.
    const linger abort{1, 0};
    ::setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
}

void CFakeConnection::WaitForClientToLeave()
{
    std::string line;
    // An hour is no practical limit: the loop ends when the client closes or Stop is called.
    while (ReadLine(line, std::chrono::hours(1))) {
    }
}

CFakePop3Server::CFakePop3Server(TScript script, bool ipv6) : m_script(std::move(script))
{
    // The port is known before the constructor returns, so a test can connect at once; the thread
    // starts only after m_listener is set.
    m_listener = ListenOnLoopback(m_port, ipv6);
    m_thread = std::thread(&CFakePop3Server::Serve, this);
}

CFakePop3Server::~CFakePop3Server()
{
    // The thread is joined before the listener closes, so Serve never polls a closed descriptor.
    Stop();
    ::close(m_listener);
}

void CFakePop3Server::Stop()
{
    m_stop = true;
    // joinable keeps a second Stop, such as the destructor's after an explicit call, from joining
    // twice.
    if (m_thread.joinable()) m_thread.join();
}

std::vector<std::string> CFakePop3Server::Commands() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // A copy, so the caller can inspect it while the server thread keeps recording.
    return m_commands;
}

void CFakePop3Server::Record(const std::string& line)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_commands.push_back(line);
}

void CFakePop3Server::Serve()
{
    while (!m_stop) {
        if (!WaitReadable(m_listener, kSlice)) continue;
        // Connections are served one after another: a second client waits in the backlog until
        // this script returns.
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) continue;
        ++m_connections;
        CFakeConnection connection(fd, *this);
        // The script runs on the server thread; while it runs, neither the next accept nor Stop's
        // join can proceed.
        m_script(connection);
        ::close(fd);
    }
}

CFakePop3Server::TScript CFakePop3Server::Maildrop(int count, const std::string& user, const std::string& password,
                                                   const std::string& quitReply)
{
    // Captures by value, since the script outlives the arguments of this call.
    return [=](CFakeConnection& connection) {
        connection.SendLine("+OK POP3 ready");
        std::string line;
        bool userOk = false, loggedIn = false;
        while (connection.ReadLine(line)) {
            if (line == "USER " + user) {
                userOk = true;
                connection.SendLine("+OK");
            } else if (line.compare(0, 5, "PASS ") == 0) {
                // PASS before a successful USER always fails, and a wrong PASS logs out a session
                // that was logged in. STAT before login falls to the unknown-command reply.
                loggedIn = userOk && line == "PASS " + password;
                connection.SendLine(loggedIn ? "+OK Logged in." : "-ERR [AUTH] Authentication failed.");
            } else if (line == "STAT" && loggedIn) {
                // Example: count 3 answers "+OK 3 3000", each message counted as 1000 bytes.
                connection.SendLine("+OK " + std::to_string(count) + " " + std::to_string(count * 1000));
            } else if (line == "QUIT") {
                connection.SendLine(quitReply);
                return;
            } else {
                connection.SendLine("-ERR Unknown command.");
            }
        }
    };
}

CFakePop3Server::TScript CFakePop3Server::SlowMaildrop(int count, std::function<void()> beforeEachLine)
{
    return [count, beforeEachLine](CFakeConnection& connection) {
        // The hook is set before Maildrop sends its greeting, so the greeting waits for it too;
        // Maildrop runs with its default user, password and QUIT reply.
        connection.BeforeEachSend(beforeEachLine);
        Maildrop(count)(connection);
    };
}

int CFakePop3Server::UnusedPort()
{
    int port = 0;
    ::close(ListenOnLoopback(port));
    // The listener is closed before the number is returned, so this server no longer listens on
    // it.
    return port;
}
