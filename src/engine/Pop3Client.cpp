/*
 * Asks a POP3 server how many messages wait. Connect runs the whole sequence in order: settings
 * check, name lookup on a detached thread, non-blocking connect to each address in turn, greeting,
 * USER, PASS and STAT. Every stage restarts m_deadline, and WaitFor polls in kWaitSlice slices up
 * to it, calling WhileWaiting in between. Bytes received past a line stay in m_received for the
 * next ReadLine. Any failure after the socket opens sends QUIT without waiting, closes the socket
 * and rethrows.
 */
#include "engine/Pop3Client.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

const char kAuthenticationFailed[] = "Authentication failed";

std::string SystemMessage(int error) { return std::strerror(error); }

// Runs of spaces and tabs separate words. "+OK  2 320" gives "+OK", "2" and "320", while a blank
// line gives no words.
std::vector<std::string> SplitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::size_t pos = 0;
    while (pos < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", pos);
        if (start == std::string::npos) break;
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        words.push_back(line.substr(start, end - start));
        pos = end;
    }
    return words;
}

bool HoldsLineBreakOrNul(const std::string& text)
{
    // The length argument keeps the NUL in the set; built from the literal alone, the set would
    // end before it.
    return text.find_first_of(std::string("\r\n\0", 3)) != std::string::npos;
}

// A name lookup on its own thread, so that a slow resolver can neither outlast
// the deadline nor freeze the window. When the caller gives up, the thread
// finishes alone and frees the result.
class CAddressLookup {
public:
    // The lookup thread and this object share m_state, so whichever ends last frees it and the
    // addresses it holds.
    CAddressLookup(const std::string& host, int32_t port, CPop3Client::TResolver resolve)
        : m_state(std::make_shared<TState>())
    {
        if (!resolve) resolve = ::getaddrinfo;
        // The thread is never joined. It owns copies of the host, the service and the resolver.
        std::thread(Run, m_state, std::move(resolve), host, std::to_string(port)).detach();
    }

    // True once the lookup has ended, waiting at most the slice.
    bool WaitFinished(std::chrono::milliseconds slice)
    {
        std::unique_lock<std::mutex> lock(m_state->mutex);
        // The predicate covers a lookup that finished before the wait, as well as spurious
        // wake-ups.
        return m_state->finished.wait_for(lock, slice, [this] { return m_state->done; });
    }
    int Error() const { return m_state->error; }
    const addrinfo* Addresses() const { return m_state->addresses; }

private:
    struct TState {
        std::mutex mutex;
        std::condition_variable finished;
        bool done = false;
        int error = 0;
        addrinfo* addresses = nullptr;
        ~TState()
        {
            if (addresses) freeaddrinfo(addresses);
        }
    };

    static void Run(std::shared_ptr<TState> state, CPop3Client::TResolver resolve, std::string host,
                    std::string service)
    {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        // The service is always the port written in decimal.
        hints.ai_flags = AI_NUMERICSERV;
        addrinfo* addresses = nullptr;
        const int error = resolve(host.c_str(), service.c_str(), &hints, &addresses);
        std::lock_guard<std::mutex> lock(state->mutex);
        state->error = error;
        // Only a successful lookup's list is kept, so only that list is freed by ~TState.
        state->addresses = error == 0 ? addresses : nullptr;
        state->done = true;
        state->finished.notify_all();
    }

    std::shared_ptr<TState> m_state;
};

} // namespace

bool CPop3Client::IsPositiveReply(const std::string& reply)
{
    const std::vector<std::string> words = SplitWords(reply);
    // An empty reply, or one whose first word is "-ERR", is negative.
    return !words.empty() && words[0].find("+OK") != std::string::npos;
}

int32_t CPop3Client::ParseMailCount(const std::string& statReply)
{
    const std::vector<std::string> words = SplitWords(statReply);
    if (words.size() < 2) return 0;
    const std::string& word = words[1];
    // A sign is not a digit, so "+OK -1 0" reads as 0. "+OK 3 1200" reads as 3.
    if (word.empty() || !std::all_of(word.begin(), word.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    int32_t count = 0;
    const std::errc error = std::from_chars(word.data(), word.data() + word.size(), count).ec;
    // Digits beyond the 32-bit range still say that mail waits.
    return error == std::errc::result_out_of_range ? INT32_MAX : count;
}

void CPop3Client::Connect()
{
    // Drops any earlier connection together with its buffered bytes, and zeroes the count so that
    // a failed Connect reports 0.
    Close();
    m_mailCount = 0;
    CheckSettings();
    OpenConnection();
    try {
        // The lookup and the connect have used up their own deadline, so the greeting gets a fresh
        // one.
        StartDeadline();
        const std::string greeting = ReadLine();
        if (!IsPositiveReply(greeting))
            throw CPop3Error(greeting.empty() ? "Empty greeting from the server" : greeting);
        LogIn();
        ReadMailCount();
    } catch (...) {
        SayQuitQuietly();
        Close();
        throw;
    }
}

void CPop3Client::Disconnect()
{
    if (!IsConnected()) return;
    std::string reply;
    try {
        // If QUIT itself fails, the socket is still closed before the error propagates.
        reply = Ask("QUIT");
    } catch (...) {
        Close();
        throw;
    }
    Close();
    // The reply is judged only after closing, so the connection is closed in every outcome.
    if (!IsPositiveReply(reply)) throw CPop3Error(reply.empty() ? "Empty reply to QUIT" : reply);
}

void CPop3Client::CheckSettings() const
{
    if (UserID.empty() || Password.empty()) throw CPop3Error(kAuthenticationFailed);
    // A line break would let the text add commands of its own.
    if (HoldsLineBreakOrNul(UserID) || HoldsLineBreakOrNul(Password))
        throw CPop3Error("The user id or password holds a line break or a null character");
    if (Host.empty() || Host.find('\0') != std::string::npos) throw CPop3Error("No valid POP3 server name");
    // Port must fit a TCP port number.
    if (Port < 1 || Port > 65535) throw CPop3Error("Invalid port number: " + std::to_string(Port));
    if (TimeOut <= 0) throw CPop3Error("Invalid time-out: " + std::to_string(TimeOut));
}

void CPop3Client::StartDeadline() { m_deadline = Now() + std::chrono::milliseconds(TimeOut); }

void CPop3Client::OpenConnection()
{
    StartDeadline();
    CAddressLookup lookup(Host, Port, Resolve);
    // When the deadline passes, the lookup object goes away while its thread keeps running on the
    // shared state.
    while (!lookup.WaitFinished(kWaitSlice)) {
        if (Now() >= m_deadline) throw CPop3Error("Timed out looking up " + Host);
        Idle();
    }
    if (lookup.Error() != 0)
        throw CPop3Error("Can't find the server " + Host + ": " + gai_strerror(lookup.Error()));

    // One deadline covers all the address attempts together.
    StartDeadline();
    std::string lastFailure = "no address";
    for (const addrinfo* address = lookup.Addresses(); address; address = address->ai_next) {
        int error = 0;
        try {
            error = TryConnect(*address);
        } catch (...) {
            Close();
            throw;
        }
        if (error == 0) return;
        Close();
        // The error reported is the last address's; an empty list reports "no address".
        lastFailure = SystemMessage(error);
    }
    throw CPop3Error("Can't connect to " + Host + ":" + std::to_string(Port) + ": " + lastFailure);
}

int CPop3Client::TryConnect(const addrinfo& address)
{
    // Non-blocking, so connect returns at once with EINPROGRESS and the wait can run in slices.
    // CLOEXEC keeps the socket out of child processes.
    const int type = address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC;
    m_socket.Reset(::socket(address.ai_family, type, address.ai_protocol));
    if (!m_socket.IsOpen()) return errno;
    if (::connect(m_socket.Get(), address.ai_addr, address.ai_addrlen) == 0) return 0;
    if (errno != EINPROGRESS) return errno;
    WaitFor(m_socket.Get(), POLLOUT);
    int error = 0;
    socklen_t length = sizeof error;
    // Once the socket is writable, SO_ERROR holds the connect's outcome: 0 on success, otherwise
    // the error number.
    if (getsockopt(m_socket.Get(), SOL_SOCKET, SO_ERROR, &error, &length) != 0) return errno;
    return error;
}

void CPop3Client::LogIn()
{
    // A refused USER and a refused PASS give the same message.
    if (!IsPositiveReply(Ask("USER " + UserID))) throw CPop3Error(kAuthenticationFailed);
    if (!IsPositiveReply(Ask("PASS " + Password))) throw CPop3Error(kAuthenticationFailed);
}

void CPop3Client::ReadMailCount()
{
    const std::string reply = Ask("STAT");
    if (!IsPositiveReply(reply)) throw CPop3Error(reply.empty() ? "Empty reply to STAT" : reply);
    m_mailCount = ParseMailCount(reply);
}

void CPop3Client::SayQuitQuietly()
{
    if (!IsConnected()) return;
    static const char quit[] = "QUIT\r\n";
    // One attempt, no waiting: the failure being reported matters more.
    const ssize_t sent = ::send(m_socket.Get(), quit, sizeof quit - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    (void)sent;
}

void CPop3Client::Close()
{
    m_socket.Close();
    // Leftover bytes are dropped so they cannot pass as a reply on the next connection.
    m_received.clear();
}

std::string CPop3Client::Ask(const std::string& command)
{
    // The deadline covers both sending the command and reading the whole reply line.
    StartDeadline();
    SendLine(command);
    return ReadLine();
}

void CPop3Client::SendLine(const std::string& line)
{
    const std::string data = line + "\r\n";
    std::size_t done = 0;
    while (done < data.size()) {
        const ssize_t sent = ::send(m_socket.Get(), data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (sent > 0) {
            done += static_cast<std::size_t>(sent);
        } else if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            WaitFor(m_socket.Get(), POLLOUT);
        } else if (sent < 0 && errno != EINTR) {
            throw CPop3Error("Connection lost: " + SystemMessage(errno));
        }
    }
}

std::string CPop3Client::ReadLine()
{
    const std::string tooLong = "The server's reply is longer than " + std::to_string(kMaxReplyLength) + " characters";
    for (;;) {
        // Lines already buffered are handed out before reading more, one per call, even when
        // several arrived in one recv. A bare LF also ends a line.
        const std::size_t lineFeed = m_received.find('\n');
        if (lineFeed != std::string::npos) {
            std::string line = m_received.substr(0, lineFeed);
            m_received.erase(0, lineFeed + 1);
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() > kMaxReplyLength) throw CPop3Error(tooLong);
            return line;
        }
        // One more byte may be the CR before the line feed.
        if (m_received.size() > kMaxReplyLength + 1) throw CPop3Error(tooLong);

        WaitFor(m_socket.Get(), POLLIN);
        char chunk[4096];
        const ssize_t received = ::recv(m_socket.Get(), chunk, sizeof chunk, 0);
        if (received > 0) {
            m_received.append(chunk, static_cast<std::size_t>(received));
        } else if (received == 0) {
            throw CPop3Error("The server closed the connection");
        } else if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            throw CPop3Error("Connection lost: " + SystemMessage(errno));
        }
    }
}

void CPop3Client::WaitFor(int fd, short events)
{
    for (;;) {
        const Clock::time_point now = Now();
        if (now >= m_deadline)
            throw CPop3Error("No answer from " + Host + " within " + std::to_string(TimeOut) + " ms");
        // The slice is the smaller of kWaitSlice and the remaining time, rounded up. For example,
        // 120 ms left gives slices of 50, 50 and 20. The rounding up keeps a fraction of a
        // millisecond from becoming a zero-timeout busy loop.
        const auto slice = std::min(kWaitSlice, std::chrono::ceil<std::chrono::milliseconds>(m_deadline - now));
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(slice.count()));
        if (ready > 0) {
            // POLLERR or POLLHUP return normally, and the send or recv that follows reports the
            // error.
            if (entry.revents & POLLNVAL) throw CPop3Error("Connection lost: invalid socket");
            return;
        }
        if (ready == 0) {
            Idle();
        } else if (errno != EINTR) {
            throw CPop3Error("Connection lost: " + SystemMessage(errno));
        }
    }
}

void CPop3Client::Idle()
{
    if (WhileWaiting) WhileWaiting();
}
