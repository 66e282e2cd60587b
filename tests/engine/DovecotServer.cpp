#include "DovecotServer.h"

#include "FakePop3Server.h"

#include "../support/TestFolders.h"

#include <arpa/inet.h>
#include <fcntl.h>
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

using test_support::ReadBytes;
using test_support::WriteBytes;

const char kUser[] = "poptest";

const char kConfig[] = R"(protocols = pop3
listen = 127.0.0.1
base_dir = $D/run
state_dir = $D/state
log_path = $D/dovecot.log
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

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
    return text;
}

// Runs a program with its arguments, no shell; its exit status, or -1.
int Run(const std::vector<std::string>& arguments)
{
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

bool EnsureUser(std::string& reason)
{
    if (getpwnam(kUser)) return true;
    if (Run({"useradd", "--system", "--user-group", "-M", "-s", "/usr/sbin/nologin", kUser}) == 0 && getpwnam(kUser))
        return true;
    reason = "cannot create the system user poptest (the tests need root)";
    return false;
}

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

std::string Message(int number)
{
    const std::string n = std::to_string(number);
    return "From: alice@example.test\r\nTo: bob@example.test\r\nSubject: Test " + n + "\r\n\r\nMessage " + n + ".\r\n";
}

bool Answers(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    bool greeted = false;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
        pollfd entry{fd, POLLIN, 0};
        char greeting[4] = {};
        greeted = ::poll(&entry, 1, 2000) > 0 && ::recv(fd, greeting, 3, 0) == 3 && std::string(greeting) == "+OK";
        const ssize_t sent = ::send(fd, "QUIT\r\n", 6, MSG_NOSIGNAL);
        (void)sent;
    }
    ::close(fd);
    return greeted;
}

} // namespace

bool CDovecotServer::IsInstalled() { return access(kProgram, X_OK) == 0; }

CDovecotServer::~CDovecotServer() { Stop(); }

bool CDovecotServer::Start(std::string& reason)
{
    if (!Prepare(reason)) return false;
    const std::string config = m_folder + "/dovecot.conf";
    const std::string output = m_folder + "/output.log";
    m_pid = fork();
    if (m_pid < 0) {
        reason = "fork failed";
        return false;
    }
    if (m_pid == 0) {
        const int log = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (log >= 0) {
            dup2(log, STDOUT_FILENO);
            dup2(log, STDERR_FILENO);
        }
        execlp("setpriv", "setpriv", "--reuid=poptest", "--regid=poptest", "--init-groups", kProgram, "-F", "-c",
               config.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return WaitUntilAnswering(reason);
}

bool CDovecotServer::Prepare(std::string& reason)
{
    if (!EnsureUser(reason)) return false;
    char pattern[] = "/tmp/dalto-pop3-XXXXXX";
    if (!mkdtemp(pattern)) {
        reason = "cannot make a temporary folder";
        return false;
    }
    m_folder = pattern;
    chmod(m_folder.c_str(), 0755);
    const fs::path root(m_folder);
    for (const char* folder : {"run", "state", "home", "mail/alice/cur", "mail/alice/new", "mail/alice/tmp",
                               "mail/bob/cur", "mail/bob/new", "mail/bob/tmp"})
        fs::create_directories(root / folder);
    bool written = WriteBytes(root / "passwd", "alice:{PLAIN}apw\nbob:{PLAIN}bpw\n");
    for (int i = 1; i <= kBobMessages; ++i)
        written = WriteBytes(root / "mail/bob/new" / ("170000000" + std::to_string(i) + ".M1P1.test"), Message(i)) &&
                  written;
    m_port = CFakePop3Server::UnusedPort();
    const std::string config = ReplaceAll(ReplaceAll(kConfig, "$D", m_folder), "$PORT", std::to_string(m_port));
    written = WriteBytes(root / "dovecot.conf", config) && written;
    if (!written) {
        reason = "cannot write the test folder";
        return false;
    }
    return ChownTree(root, reason);
}

bool CDovecotServer::WaitUntilAnswering(std::string& reason)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            reason = "dovecot ended: " + ReadBytes(m_folder + "/output.log") + ReadBytes(m_folder + "/dovecot.log");
            return false;
        }
        if (Answers(m_port)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    reason = "dovecot did not answer on port " + std::to_string(m_port);
    return false;
}

void CDovecotServer::Stop()
{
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
    if (!m_folder.empty()) {
        std::error_code error;
        fs::remove_all(m_folder, error);
        m_folder.clear();
    }
}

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
