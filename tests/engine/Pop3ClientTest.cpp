#include "engine/Pop3Client.h"

#include "FakePop3Server.h"
#include "TestClock.h"
#include "../support/Watchdog.h"

#include <gtest/gtest.h>

#include <netdb.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A time-out that a test not about time-outs never meets, however busy the
// machine: a server thread that is not run for so long is no server at all.
const int64_t kPatientTimeOut = 60000;

std::unique_ptr<CPop3Client> ClientFor(int port, const std::string& user = "user",
                                       const std::string& password = "secret", int64_t timeOut = kPatientTimeOut)
{
    auto client = std::make_unique<CPop3Client>();
    client->Host = "127.0.0.1";
    client->Port = port;
    client->UserID = user;
    client->Password = password;
    client->TimeOut = timeOut;
    return client;
}

// The clock moves one slice at each of the client's waiting slices while
// moving() holds.
void StepEachWait(CPop3Client& client, CTestClock& clock, std::function<bool()> moving = [] { return true; })
{
    client.WhileWaiting = [&clock, moving] {
        if (moving()) clock.Step();
    };
}

// A name lookup that answers only when let go (when the test ends at the
// latest), then that the name is unknown.
class CHeldResolver {
public:
    CHeldResolver() = default;
    CHeldResolver(const CHeldResolver&) = delete;
    CHeldResolver& operator=(const CHeldResolver&) = delete;
    ~CHeldResolver() { LetGo(); }

    void LetGo()
    {
        std::lock_guard<std::mutex> lock(m_gate->mutex);
        m_gate->open = true;
        m_gate->opened.notify_all();
    }

    CPop3Client::TResolver Resolver() const
    {
        return [gate = m_gate](const char*, const char*, const addrinfo*, addrinfo**) {
            std::unique_lock<std::mutex> lock(gate->mutex);
            gate->opened.wait(lock, [&gate] { return gate->open; });
            return EAI_NONAME;
        };
    }

private:
    struct TGate {
        std::mutex mutex;
        std::condition_variable opened;
        bool open = false;
    };
    std::shared_ptr<TGate> m_gate = std::make_shared<TGate>();
};

// The message of the error Connect raises, or "no error". A Connect that
// still waits after the hang limit fails the test; release then ends it.
std::string ConnectError(CPop3Client& client, const std::function<void()>& release = nullptr)
{
    return test_support::EndsWithin(
        test_support::kHangLimit,
        [&client]() -> std::string {
            try {
                client.Connect();
            } catch (const CPop3Error& error) {
                return error.what();
            }
            return "no error";
        },
        release);
}

// The server's script reads what the client sent a moment ago.
bool SeesQuitLast(const CFakePop3Server& server)
{
    const Clock::time_point deadline = Clock::now() + milliseconds(30000);
    for (;;) {
        const std::vector<std::string> commands = server.Commands();
        if (!commands.empty() && commands.back() == "QUIT") return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(milliseconds(10));
    }
}

void Greet(CFakeConnection& connection) { connection.SendLine("+OK ready"); }

// Answers USER and PASS with +OK, then runs the rest.
CFakePop3Server::TScript AfterLogin(std::function<void(CFakeConnection&)> rest)
{
    return [rest](CFakeConnection& connection) {
        Greet(connection);
        std::string line;
        for (int i = 0; i < 2 && connection.ReadLine(line); ++i) connection.SendLine("+OK");
        rest(connection);
    };
}

} // namespace

TEST(Pop3Client, ReadsTheCountAndSaysQuit)
{
    CFakePop3Server server(CFakePop3Server::Maildrop(7, "bob", "bpw"));
    std::unique_ptr<CPop3Client> client = ClientFor(server.Port(), "bob", "bpw");
    client->Connect();
    EXPECT_EQ(client->GetMailCount(), 7);
    EXPECT_TRUE(client->IsConnected());
    client->Disconnect();
    EXPECT_FALSE(client->IsConnected());
    EXPECT_EQ(server.Commands(), (std::vector<std::string>{"USER bob", "PASS bpw", "STAT", "QUIT"}));
}

TEST(Pop3Client, ReassemblesRepliesWhateverTheirPackets)
{
    // The greeting arrives in pieces, the next two replies together in one packet.
    CFakePop3Server server([](CFakeConnection& connection) {
        for (const char* piece : {"+O", "K hel", "lo\r", "\n"}) {
            connection.Send(piece);
            std::this_thread::sleep_for(milliseconds(20));
        }
        std::string line;
        connection.ReadLine(line);
        connection.Send("+OK\r\n+OK logged in\r\n");
        connection.ReadLine(line);
        connection.ReadLine(line);
        connection.Send("+OK 4 400\n"); // a bare line feed ends a line too
        connection.ReadLine(line);
        connection.SendLine("+OK bye");
    });
    std::unique_ptr<CPop3Client> client = ClientFor(server.Port());
    client->Connect();
    EXPECT_EQ(client->GetMailCount(), 4);
    EXPECT_NO_THROW(client->Disconnect());
}

// The client's clock moves one slice at each of its waiting slices, and as a
// slow server's bytes come: a fault that ends the dialogue by itself ends it
// long before a patient time-out, one that ends it by a short time-out at
// that time-out.
TEST(Pop3Client, FaultsEndWithTheirErrorWithinTheTimeOut)
{
    const int64_t timeOut = 1000;
    const std::string megabyte(1 << 20, 'x');
    CTestClock* clock = nullptr; // the clock of the case that runs
    struct Case {
        const char* what;
        CFakePop3Server::TScript script; // null: nothing listens
        std::string error;               // the start of the message
        bool quitSeen;                   // the server read a QUIT as the last command
        bool byTimeOut = false;          // the time-out ends it
    } cases[] = {
        {"connection refused", nullptr, "Can't connect to 127.0.0.1:", false},
        {"silence", [](CFakeConnection& c) { c.WaitForClientToLeave(); }, "No answer from 127.0.0.1 within 1000 ms",
         true, true},
        {"password refused", CFakePop3Server::Maildrop(3, "user", "other"), "Authentication failed", true},
        {"user refused", [](CFakeConnection& c) {
             Greet(c);
             std::string line;
             c.ReadLine(line);
             c.SendLine("-ERR no such user");
             c.WaitForClientToLeave();
         },
         "Authentication failed", true},
        {"garbage greeting", [](CFakeConnection& c) {
             c.SendLine("\x01\x02 garbage");
             c.WaitForClientToLeave();
         },
         "\x01\x02 garbage", true},
        {"garbage reply to STAT", AfterLogin([](CFakeConnection& c) {
             std::string line;
             c.ReadLine(line);
             c.SendLine("what? 12");
             c.WaitForClientToLeave();
         }),
         "what? 12", true},
        {"1 MiB line", [&megabyte](CFakeConnection& c) {
             c.SendLine(megabyte);
             c.WaitForClientToLeave();
         },
         "The server's reply is longer than 4096 characters", false},
        {"dropped mid-line", [](CFakeConnection& c) { c.Send("+OK gree"); }, "The server closed the connection",
         false},
        // Each byte comes quickly, the line as a whole too late: its last byte
        // comes at 1400 ms, its end never. A client that started its wait
        // afresh at each byte would fail only at 2400 ms.
        {"greeting trickling past the time-out", [&clock](CFakeConnection& c) {
             c.BeforeEachSend([&clock] { clock->Advance(milliseconds(100)); });
             for (char byte : std::string("+OK slow reply")) c.Send(std::string(1, byte));
             c.WaitForClientToLeave();
         },
         "No answer from 127.0.0.1 within 1000 ms", false, true},
        // The client's QUIT then meets a reset socket: no SIGPIPE may end the program.
        // The reset waits for USER: one sent at once could beat the connect's own check.
        {"reset after USER", [](CFakeConnection& c) {
             Greet(c);
             std::string line;
             c.ReadLine(line);
             c.ResetOnClose();
         },
         "Connection lost", false},
        {"dropped after USER", [](CFakeConnection& c) {
             Greet(c);
             std::string line;
             c.ReadLine(line);
         },
         "The server closed the connection", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestClock caseClock;
        clock = &caseClock;
        std::unique_ptr<CFakePop3Server> server;
        if (c.script) server = std::make_unique<CFakePop3Server>(c.script);
        // Only what ends by the time-out meets a short one.
        std::unique_ptr<CPop3Client> client = ClientFor(server ? server->Port() : CFakePop3Server::UnusedPort(),
                                                        "user", "secret", c.byTimeOut ? timeOut : kPatientTimeOut);
        caseClock.Drive(*client);
        StepEachWait(*client, caseClock);
        const std::string error = ConnectError(*client, [&server] {
            if (server) server->Stop();
        });
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error.substr(0, 200);
        if (c.byTimeOut) {
            EXPECT_GE(caseClock.Elapsed(), milliseconds(timeOut));
            EXPECT_LT(caseClock.Elapsed(), milliseconds(2 * timeOut));
        } else {
            EXPECT_LT(caseClock.Elapsed(), milliseconds(kPatientTimeOut));
        }
        EXPECT_FALSE(client->IsConnected());
        if (server && c.quitSeen) {
            EXPECT_TRUE(SeesQuitLast(*server));
        }
    }
}

// The clock moves only by the client's waiting slices: the time-out is reached
// only by slices that each served the window.
TEST(Pop3Client, SilenceTakesTheWholeTimeOutAndKeepsServingTheWindow)
{
    CTestClock clock;
    CFakePop3Server server([](CFakeConnection& c) { c.WaitForClientToLeave(); });
    std::unique_ptr<CPop3Client> client = ClientFor(server.Port(), "user", "secret", 600);
    clock.Drive(*client);
    int idleCalls = 0;
    StepEachWait(*client, clock, [&idleCalls] {
        ++idleCalls;
        return true;
    });
    EXPECT_EQ(ConnectError(*client, [&server] { server.Stop(); }), "No answer from 127.0.0.1 within 600 ms");
    EXPECT_GE(clock.Elapsed(), milliseconds(600));
    EXPECT_GE(idleCalls, 600 / CPop3Client::kWaitSlice.count());
}

TEST(Pop3Client, EachReplyHasTheWholeTimeOutOfItsOwn)
{
    // Every line comes well inside the time-out, by the client's clock; the
    // dialogue as a whole takes four time-outs.
    const int64_t timeOut = 500;
    CTestClock clock;
    CFakePop3Server server(CFakePop3Server::SlowMaildrop(3, [&clock] { clock.Advance(milliseconds(400)); }));
    std::unique_ptr<CPop3Client> client = ClientFor(server.Port(), "user", "secret", timeOut);
    clock.Drive(*client);
    client->Connect();
    EXPECT_EQ(client->GetMailCount(), 3);
    EXPECT_NO_THROW(client->Disconnect());
    EXPECT_EQ(clock.Elapsed(), milliseconds(5 * 400));
}

TEST(Pop3Client, RefusesSettingsBeforeAnyConnection)
{
    struct Case {
        const char* what;
        std::string user, password;
        int32_t port;
        std::string error;
    } cases[] = {
        {"empty user", "", "secret", 0, "Authentication failed"},
        {"empty password", "user", "", 0, "Authentication failed"},
        {"command in the password", "user", "x\r\nDELE 1", 0, "The user id or password holds a line break"},
        {"command in the user id", "user\nDELE 1", "secret", 0, "The user id or password holds a line break"},
        {"null in the password", "user", std::string("se\0cret", 7), 0, "The user id or password holds a line break"},
        {"port 0", "user", "secret", 1, "Invalid port number: 0"},
        {"port 65536", "user", "secret", 2, "Invalid port number: 65536"},
    };
    CFakePop3Server server(CFakePop3Server::Maildrop(1));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int32_t port = c.port == 0 ? server.Port() : (c.port == 1 ? 0 : 65536);
        std::unique_ptr<CPop3Client> client = ClientFor(port, c.user, c.password);
        const std::string error = ConnectError(*client);
        EXPECT_EQ(error.substr(0, c.error.size()), c.error);
    }
    // The server takes one connection after another: once a good client's
    // dialogue is over, any connection opened before it has been counted.
    std::unique_ptr<CPop3Client> good = ClientFor(server.Port());
    good->Connect();
    good->Disconnect();
    EXPECT_EQ(server.Connections(), 1);
}

TEST(Pop3Client, AnUnknownHostFailsWithTheResolversReason)
{
    std::unique_ptr<CPop3Client> client = ClientFor(110);
    client->Host = "no-such-host.invalid";
    client->Resolve = [](const char*, const char*, const addrinfo*, addrinfo**) { return EAI_NONAME; };
    EXPECT_EQ(ConnectError(*client),
              std::string("Can't find the server no-such-host.invalid: ") + gai_strerror(EAI_NONAME));
}

// Each wait ends just as its time-out runs out by the client's clock, not a
// slice later; a name lookup that never answers too. The clock moves one slice
// at each of the client's waiting slices once the wait under test has begun
// (the lookup at once; the replies once the server took the connection or
// read the command), so its time at the error is the time that wait took.
TEST(Pop3Client, EachWaitEndsJustAsItsTimeOutRunsOut)
{
    const int64_t timeOut = 600;
    const std::string noAnswer = "No answer from 127.0.0.1 within 600 ms";
    std::atomic<bool> begun{false};
    struct Case {
        const char* what;
        CFakePop3Server::TScript script; // null: the name lookup never answers
        std::string error;
    } cases[] = {
        {"name lookup", nullptr, "Timed out looking up slow.example"},
        {"greeting", [&begun](CFakeConnection& c) {
             begun = true;
             c.WaitForClientToLeave();
         },
         noAnswer},
        {"reply to USER", [&begun](CFakeConnection& c) {
             Greet(c);
             std::string line;
             c.ReadLine(line);
             begun = true;
             c.WaitForClientToLeave();
         },
         noAnswer},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestClock clock;
        CHeldResolver resolver;
        begun = !c.script;
        std::unique_ptr<CFakePop3Server> server;
        if (c.script) server = std::make_unique<CFakePop3Server>(c.script);
        std::unique_ptr<CPop3Client> client =
            ClientFor(server ? server->Port() : CFakePop3Server::UnusedPort(), "user", "secret", timeOut);
        if (!server) {
            client->Host = "slow.example";
            client->Resolve = resolver.Resolver();
        }
        clock.Drive(*client);
        StepEachWait(*client, clock, [&begun] { return begun.load(); });
        EXPECT_EQ(ConnectError(*client,
                               [&] {
                                   resolver.LetGo();
                                   if (server) server->Stop();
                               }),
                  c.error);
        EXPECT_EQ(std::chrono::duration_cast<milliseconds>(clock.Elapsed()).count(), timeOut);
        EXPECT_FALSE(client->IsConnected());
    }
}

TEST(Pop3Client, ConnectsByNameAndOverIPv6)
{
    struct Case {
        const char* host;
        bool ipv6;
    } cases[] = {{"localhost", false}, {"127.0.0.1", false}, {"::1", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        std::unique_ptr<CFakePop3Server> server;
        try {
            server = std::make_unique<CFakePop3Server>(CFakePop3Server::Maildrop(2), c.ipv6);
        } catch (const std::runtime_error&) {
            GTEST_SKIP() << "no IPv6 loopback here";
        }
        std::unique_ptr<CPop3Client> client = ClientFor(server->Port());
        client->Host = c.host;
        client->Connect();
        EXPECT_EQ(client->GetMailCount(), 2);
        client->Disconnect();
    }
}

TEST(Pop3Client, DisconnectReportsARefusedQuitAndClosesAnyway)
{
    CFakePop3Server server(CFakePop3Server::Maildrop(1, "user", "secret", "-ERR cannot update maildrop"));
    std::unique_ptr<CPop3Client> client = ClientFor(server.Port());
    client->Connect();
    try {
        client->Disconnect();
        ADD_FAILURE() << "no error";
    } catch (const CPop3Error& error) {
        EXPECT_STREQ(error.what(), "-ERR cannot update maildrop");
    }
    EXPECT_FALSE(client->IsConnected());
}

TEST(Pop3Client, MailCountOfTheStatReply)
{
    struct Case {
        const char* reply;
        int32_t count;
    } cases[] = {
        {"+OK 3 126", 3},
        {"+OK 0 0", 0},
        {"+OK\t12\t3400", 12},
        {"+OK   5", 5},
        {"+OK -4 100", 0},
        {"+OK x 100", 0},
        {"+OK 3x 100", 0},
        {"+OK +3 100", 0},
        {"+OK", 0},
        {"+OK 2147483647 1", INT32_MAX},
        {"+OK 99999999999999999999 1", INT32_MAX},
    };
    for (const Case& c : cases) EXPECT_EQ(CPop3Client::ParseMailCount(c.reply), c.count) << c.reply;
}

TEST(Pop3Client, PositiveReplyIsAFirstWordHoldingPlusOK)
{
    struct Case {
        const char* reply;
        bool positive;
    } cases[] = {
        {"+OK", true},         {"+OK Dovecot ready.", true}, {"  +OK 1 2", true}, {"x+OKx", true},
        {"-ERR +OK", false},   {"", false},                  {"+ok", false},      {"OK", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CPop3Client::IsPositiveReply(c.reply), c.positive) << c.reply;
}
