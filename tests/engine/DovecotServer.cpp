/*
 * Starts a real dovecot POP3 server for the tests. Prepare runs once: it makes the system user, a
 * temporary folder with maildirs and a password file, and hands that folder to the user. Start
 * then repeats WriteConfig and Launch with a fresh port, at most three times, and tries again only
 * when the port was taken. Launch forks setpriv to run dovecot in the foreground as poptest, with
 * its output going into a pipe that a reader thread drains into m_log under m_logMutex.
 * WaitUntilAnswering polls until the server greets with its folder's own text. Stop, which the
 * destructor also runs, ends the child, joins the reader and deletes the folder.
 */
#include "DovecotServer.h"

#include "FakePop3Server.h"

#include "../support/FileLock.h"
#include "../support/TestFolders.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_support::WriteBytes;

// Must match the literal poptest in kConfig and in the setpriv arguments of Launch, which do not
// read this constant.
const char kUser[] = "poptest";

// WriteConfig fills $D, $PORT and $GREETING. Each user's maildir and home lie under the temporary
// folder through %u, and the passwd-file passdb reads the file that Prepare writes.
const char kConfig[] = R"(protocols = pop3
listen = 127.0.0.1
base_dir = $D/run
state_dir = $D/state
log_path = /dev/stderr
ssl = no
disable_plaintext_auth = no
auth_failure_delay = 0
first_valid_uid = 1
default_internal_user = poptest
default_internal_group = poptest
default_login_user = poptest
mail_location = maildir:$D/mail/%u
passdb {
  driver = passwd-file
  args = scheme=PLAIN $D/passwd
}
userdb {
  driver = static
  args = uid=poptest gid=poptest home=$D/home/%u
}
login_greeting = $GREETING
service pop3-login {
  chroot =
  inet_listener pop3 {
    port = $PORT
  }
  inet_listener pop3s {
    port = 0
  }
}
service anvil {
  chroot =
  unix_listener anvil-auth-penalty {
    mode = 0
  }
}
)";

// Searching resumes after the inserted text, so a replacement that contains from is not replaced
// again. For example, ReplaceAll("$D/run $D", "$D", "/tmp/x") gives "/tmp/x/run /tmp/x".
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

// Runs a program with its arguments, no shell; its exit status, or -1.
int Run(const std::vector<std::string>& arguments)
{
    // The child's argv points into the strings of arguments, which stay alive until execvp
    // replaces the process. execvp searches PATH, and 127 is the child's status when exec fails.
    // The result is -1 on a failed fork, or when the child ended by a signal rather than by
    // exiting.
    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::vector<char*> argv;
        for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// Both are needed: setpriv sets the uid and the gid by this name.
bool UserAndGroupExist() { return getpwnam(kUser) && getgrnam(kUser); }

// Test programs that start side by side make the user once, one after another.
bool EnsureUser(std::string& reason)
{
    // Checked first without the lock, so a machine that already has the user never waits.
    if (UserAndGroupExist()) return true;
    // Checked again under the lock, because a test program that held it before may have made the
    // user in the meantime.
    test_support::CFileLock lock("/tmp/dalto-poptest-user.lock");
    if (!UserAndGroupExist())
        Run({"useradd", "--system", "--user-group", "-M", "-s", "/usr/sbin/nologin", kUser});
    if (UserAndGroupExist()) return true;
    reason = "cannot create the system user poptest (the tests need root)";
    return false;
}

// lchown changes links themselves and does not follow them. Every entry is tried even after a
// failure, because ok stands on the right of the &&.
bool ChownTree(const fs::path& root, std::string& reason)
{
    const passwd* user = getpwnam(kUser);
    if (!user) return false;
    bool ok = lchown(root.c_str(), user->pw_uid, user->pw_gid) == 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root))
        ok = lchown(entry.path().c_str(), user->pw_uid, user->pw_gid) == 0 && ok;
    if (!ok) reason = "cannot hand the test folder to poptest";
    return ok;
}

// CRLF line endings as POP3 carries them. For example, Message(2) has the subject "Test 2" and the
// body "Message 2.".
std::string Message(int number)
{
    const std::string n = std::to_string(number);
    return "From: alice@example.test\r\nTo: bob@example.test\r\nSubject: Test " + n + "\r\n\r\nMessage " + n + ".\r\n";
}

// The server greets with its own text, so a server of another test that took
// the same port is not mistaken for it.
bool Answers(int port, const std::string& greeting)
{
    // The greeting must start with "+OK " plus greeting; rfind at position 0 tests for a prefix
    // only. The buffer is zeroed and recv reads at most 255 bytes, so the text always ends in a
    // null.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool greeted = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        pollfd entry{fd, POLLIN, 0};
        char received[256] = {};
        greeted = ::poll(&entry, 1, 2000) > 0 && ::recv(fd, received, sizeof received - 1, 0) > 0 &&
                  std::string(received).rfind("+OK " + greeting, 0) == 0;
        // QUIT is sent whether or not the greeting matched. MSG_NOSIGNAL keeps a peer that has
        // already closed from raising SIGPIPE in the test process.
        const ssize_t sent = ::send(fd, "QUIT\r\n", 6, MSG_NOSIGNAL);
        (void)sent;
    }
    ::close(fd);
    return greeted;
}

} // namespace

// Only checks that kProgram exists and is executable; setpriv is not checked here.
bool CDovecotServer::IsInstalled() { return access(kProgram, X_OK) == 0; }

CDovecotServer::~CDovecotServer() { Stop(); }

bool CDovecotServer::Start(std::string& reason)
{
    // Runs once: later attempts reuse the folder, the user and the files.
    if (!Prepare(reason)) return false;
    // A port found free can be taken by another test before dovecot binds it.
    for (int attempt = 1;; ++attempt) {
        // A failed attempt leaves the folder in place; only the port, and with it the
        // configuration, changes. For example, if attempt 1 dies with "Address already in use" in
        // its log, attempt 2 rewrites dovecot.conf with a new port. Any other reason, or a third
        // failure, returns false with the reason set by Launch.
        m_port = CFakePop3Server::UnusedPort();
        if (!WriteConfig(reason)) return false;
        if (Launch(reason)) return true;
        if (attempt == 3 || reason.find("Address already in use") == std::string::npos) return false;
    }
}

bool CDovecotServer::Launch(std::string& reason)
{
    // Joins the reader of an earlier attempt before a new pipe replaces it.
    StopLogReader();
    const std::string config = m_folder + "/dovecot.conf";
    int log[2];
    // Both ends close on exec. The copies that dup2 puts on stdout and stderr do not carry the
    // flag, so dovecot keeps only those.
    if (pipe2(log, O_CLOEXEC) != 0) {
        reason = "cannot make the log pipe";
        return false;
    }
    m_pid = fork();
    if (m_pid == 0) {
        dup2(log[1], STDOUT_FILENO);
        dup2(log[1], STDERR_FILENO);
        // -F keeps dovecot in the foreground, so m_pid is dovecot itself once setpriv has execed,
        // and Stop and waitpid act on it.
        execlp("setpriv", "setpriv", "--reuid=poptest", "--regid=poptest", "--init-groups", kProgram, "-F", "-c",
               config.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // Without closing the parent's write end, the reader would never see end of file.
    close(log[1]);
    if (m_pid < 0) {
        close(log[0]);
        reason = "fork failed";
        return false;
    }
    m_stopLogReader = false;
    // The thread owns log[0] and closes it when it ends.
    m_logReader = std::thread(&CDovecotServer::DrainLog, this, log[0]);
    return WaitUntilAnswering(reason);
}

// Reads the log pipe until every writer has closed it or the server stops;
// dovecot would block on a full pipe.
void CDovecotServer::DrainLog(int fd)
{
    // The 50 ms poll bounds how long StopLogReader waits for the flag to be seen. A read of 0
    // means every writer has closed the pipe.
    char chunk[4096];
    while (!m_stopLogReader) {
        pollfd entry{fd, POLLIN, 0};
        if (::poll(&entry, 1, 50) <= 0) continue;
        const ssize_t received = ::read(fd, chunk, sizeof chunk);
        if (received <= 0) break;
        std::lock_guard<std::mutex> lock(m_logMutex);
        m_log.append(chunk, static_cast<std::size_t>(received));
    }
    close(fd);
}

void CDovecotServer::StopLogReader()
{
    // Does nothing when no reader was started or it has already been joined.
    if (!m_logReader.joinable()) return;
    m_stopLogReader = true;
    m_logReader.join();
}

// Returns a copy taken under the lock, since the reader may be appending at the same moment.
std::string CDovecotServer::Log() const
{
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_log;
}

bool CDovecotServer::Prepare(std::string& reason)
{
    if (!EnsureUser(reason)) return false;
    // mkdtemp makes the folder with mode 0700; the chmod below opens it to reading and traversal
    // by all.
    char pattern[] = "/tmp/dalto-pop3-XXXXXX";
    if (!mkdtemp(pattern)) {
        reason = "cannot make a temporary folder";
        return false;
    }
    m_folder = pattern;
    chmod(m_folder.c_str(), 0755);
    const fs::path root(m_folder);
    // Alice's maildir stays empty, while bob's new folder gets kBobMessages files.
    for (const char* folder : {"run", "state", "home", "mail/alice/cur", "mail/alice/new", "mail/alice/tmp",
                               "mail/bob/cur", "mail/bob/new", "mail/bob/tmp"})
        fs::create_directories(root / folder);
    // The {PLAIN} prefix matches scheme=PLAIN in the passdb of kConfig.
    bool written = WriteBytes(root / "passwd", "alice:{PLAIN}apw\nbob:{PLAIN}bpw\n");
    // Names run 1700000001.M1P1.test, 1700000002.M1P1.test and so on. Every file is attempted,
    // because written stands on the right of the &&.
    for (int i = 1; i <= kBobMessages; ++i)
        written = WriteBytes(root / "mail/bob/new" / ("170000000" + std::to_string(i) + ".M1P1.test"), Message(i)) &&
                  written;
    if (!written) {
        reason = "cannot write the test folder";
        return false;
    }
    // Done last, so every file and folder made above belongs to poptest.
    return ChownTree(root, reason);
}

bool CDovecotServer::WriteConfig(std::string& reason)
{
    // $D is filled first; the port and the greeting contain no placeholders.
    std::string config = ReplaceAll(kConfig, "$D", m_folder);
    config = ReplaceAll(ReplaceAll(config, "$PORT", std::to_string(m_port)), "$GREETING", Greeting());
    if (WriteBytes(m_folder + "/dovecot.conf", config)) return true;
    reason = "cannot write the configuration";
    return false;
}

// mkdtemp makes the folder name unique, so two servers side by side greet differently. For
// example, /tmp/dalto-pop3-abc123 gives "Test server dalto-pop3-abc123".
std::string CDovecotServer::Greeting() const { return "Test server " + fs::path(m_folder).filename().string(); }

bool CDovecotServer::WaitUntilAnswering(std::string& reason)
{
    // Each round first asks, without blocking, whether the child has ended. A dovecot that failed
    // to bind exits, and its log, which Start searches for "Address already in use", becomes the
    // reason.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The child is already reaped, so Stop must not signal or wait for this pid.
            m_pid = -1;
            // Give the reader a moment for the last words.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            reason = "dovecot ended: " + Log();
            return false;
        }
        if (Answers(m_port, Greeting())) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    reason = "dovecot did not answer on port " + std::to_string(m_port) + ": " + Log();
    return false;
}

void CDovecotServer::Stop()
{
    // SIGTERM first, then up to 5 s of polling every 20 ms, then SIGKILL and a blocking wait, so
    // the child is always reaped.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int status = 0;
        while (waitpid(m_pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() >= deadline) {
                kill(m_pid, SIGKILL);
                waitpid(m_pid, &status, 0);
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        m_pid = -1;
    }
    // Joined after the child has gone, so dovecot's last output reaches m_log.
    StopLogReader();
    if (!m_folder.empty()) {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing, including when the
        // destructor runs this.
        fs::remove_all(m_folder, error);
        m_folder.clear();
    }
}

// Counts regular files in new and cur, that is, unread and read messages. A missing folder sets
// error and counts as 0 for that part.
int CDovecotServer::CountMessages(const std::string& user) const
{
    int count = 0;
    for (const char* part : {"new", "cur"}) {
        std::error_code error;
        for (fs::directory_iterator entry(fs::path(m_folder) / "mail" / user / part, error), end;
             !error && entry != end; entry.increment(error))
            if (entry->is_regular_file()) ++count;
    }
    return count;
}
