#include "platform/gui/SingleInstance.h"

#include "platform/FileLock.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString SocketName(const std::string& title)
{
    return QString::fromStdString("dalto-" + std::to_string(::getuid()) + "-" + title);
}

} // namespace

bool IsInstanceRunning(const std::string& mutexName)
{
    const std::string path = CFileLock::RuntimeFolder() + mutexName + ".lock";
    // Deliberately never closed: the lock lives as long as the process.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return true;
    }
    return false;
}

void ActivateRunningInstance(const std::string& title)
{
    QLocalSocket socket;
    socket.connectToServer(SocketName(title));
    if (!socket.waitForConnected(1000)) return;
    socket.write("activate\n");
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
}

CActivationServer::CActivationServer(const std::string& title, QObject* parent)
    : QObject(parent), m_server(std::make_unique<QLocalServer>())
{
    // The lock is ours, so a socket left by a process that died is stale.
    QLocalServer::removeServer(SocketName(title));
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(SocketName(title));
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server->nextPendingConnection()) {
            client->deleteLater();
            Activate();
        }
    });
}

CActivationServer::~CActivationServer() = default;

void CActivationServer::Activate()
{
    if (!m_window) return;
    if (m_window->isMinimized()) m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace platform
