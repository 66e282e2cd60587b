// A small POP3 client (RFC 1939) that asks one maildrop how many messages it
// holds: greeting, USER, PASS, STAT, then QUIT. It never retrieves, lists or
// deletes messages.
//
// Each wait has the whole TimeOut of its own on the monotonic clock: the name
// lookup, the connection, and each reply (from sending the command to the end
// of its line). A slow server that answers every line in time is heard out;
// one that keeps silent, or trickles a line, fails after TimeOut. The waits run
// in short slices and call WhileWaiting between them, so a window on the same
// thread stays responsive.
#pragma once

#include "platform/Conversions.h"
#include "platform/FileDescriptor.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

// Every failure of the client: refused or lost connections, time-outs, refused
// logins and replies it does not expect.
struct addrinfo;

class CPop3Error : public platform::Error {
public:
    using Error::Error;
};

class CPop3Client {
public:
    // A reply line longer than this (not counting its CR LF) is refused.
    static constexpr std::size_t kMaxReplyLength = 4096;
    // How long one waiting slice lasts before WhileWaiting is called.
    static constexpr std::chrono::milliseconds kWaitSlice{50};

    CPop3Client() = default;
    CPop3Client(const CPop3Client&) = delete;
    CPop3Client& operator=(const CPop3Client&) = delete;
    // Drops an open connection without a word.
    ~CPop3Client() = default;

    std::string Host;
    int32_t Port = 110;
    std::string UserID;
    std::string Password;
    // Milliseconds for each wait; must be positive.
    int64_t TimeOut = 60000;
    // Called between waiting slices; may be empty.
    std::function<void()> WhileWaiting;
    // The clock the deadlines are measured by; tests move one of their own.
    std::function<std::chrono::steady_clock::time_point()> Now = std::chrono::steady_clock::now;
    // The name lookup, getaddrinfo when empty; tests put a slow one in its place.
    // It is called with getaddrinfo's arguments, on a thread of its own that may
    // outlive the client, and what it returns is freed with freeaddrinfo.
    using TResolver = std::function<int(const char* host, const char* service, const addrinfo* hints,
                                        addrinfo** result)>;
    TResolver Resolve;

    // Opens the connection, logs in and reads the message count. On any failure
    // after the connection was opened the client says QUIT, closes the
    // connection and raises CPop3Error.
    void Connect();
    // Says QUIT and closes the connection in every case; raises CPop3Error when
    // the server does not confirm. Does nothing when not connected.
    void Disconnect();

    bool IsConnected() const { return m_socket.IsOpen(); }
    // The message count that the last Connect read. A count that is not a
    // decimal number, or is negative, reads as 0.
    int32_t GetMailCount() const { return m_mailCount; }

    // The first blank-separated word of a reply contains "+OK".
    static bool IsPositiveReply(const std::string& reply);
    // The second blank-separated word of a STAT reply as a message count.
    static int32_t ParseMailCount(const std::string& statReply);

private:
    using Clock = std::chrono::steady_clock;

    void CheckSettings() const;
    void StartDeadline();
    void OpenConnection();
    // 0 when connected, otherwise the system's error number.
    int TryConnect(const addrinfo& address);
    void LogIn();
    void ReadMailCount();
    void SayQuitQuietly();
    void Close();

    // A command line is sent whole or the client raises.
    void SendLine(const std::string& line);
    std::string ReadLine();
    std::string Ask(const std::string& command);
    // Waits until the socket is ready for the events, or raises at the deadline
    // that the current wait started.
    void WaitFor(int fd, short events);
    void Idle();

    platform::CFileDescriptor m_socket;
    std::string m_received;
    Clock::time_point m_deadline;
    int32_t m_mailCount = 0;
};
