#include "platform/gui/SingleInstance.h"

#include "platform/FileLock.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <cstdio>
#include <memory>
#include <vector>

namespace platform {

namespace {

// A path in the user's private runtime folder, so no other user can take the
// name first; empty when there is no such folder.
QString SocketName(const std::string& title)
{
    const std::string folder = CFileLock::RuntimeFolder();
    return folder.empty() ? QString() : QString::fromStdString(folder + title + ".socket");
}

} // namespace

bool IsInstanceRunning(const std::string& mutexName)
{
    // Every lock taken lives as long as the process.
    static std::vector<std::unique_ptr<CFileLock>> held;
    held.push_back(std::make_unique<CFileLock>(CFileLock::RuntimeLockPath(mutexName), CFileLock::kNoWait));
    const CFileLock* lock = held.back().get();
    if (lock->Held()) return false;
    if (lock->Failure().empty()) return true;
    // Without the lock this run cannot tell whether it is the only one; it goes on.
    std::fprintf(stderr, "%s\n", lock->Failure().c_str());
    return false;
}

void ActivateRunningInstance(const std::string& title)
{
    const QString name = SocketName(title);
    if (name.isEmpty()) return;
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(1000)) return;
    socket.write("activate\n");
    socket.waitForBytesWritten(1000);
    socket.disconnectFromServer();
}

CActivationServer::CActivationServer(const std::string& title, QObject* parent)
    : QObject(parent), m_server(std::make_unique<QLocalServer>())
{
    const QString name = SocketName(title);
    if (name.isEmpty()) return;
    // The lock is ours, so a socket left by a process that died is stale.
    QLocalServer::removeServer(name);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(name);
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
