// One instance per mode: a named lock held for the life of the process, and a
// local socket in the user's private runtime folder, named after the application
// title, through which a second start asks the first to come to the front.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <string>

class QLocalServer;

namespace platform {

// Takes the lock named after the mutex (a file in CFileLock::RuntimeFolder(),
// flock); true when another process holds it. The lock stays held until the
// process ends. A lock that cannot be taken at all is reported on stderr and
// the answer is false: the caller then runs, unguarded.
bool IsInstanceRunning(const std::string& mutexName);

// Asks the process whose application title this is to bring its window to the
// front; does nothing when none answers.
void ActivateRunningInstance(const std::string& title);

// Answers activation requests for one title by raising the given window.
class CActivationServer : public QObject {
    Q_OBJECT

public:
    explicit CActivationServer(const std::string& title, QObject* parent = nullptr);
    ~CActivationServer() override;
    void SetWindow(QWidget* window) { m_window = window; }

private:
    void Activate();

    std::unique_ptr<QLocalServer> m_server;
    QPointer<QWidget> m_window;
};

} // namespace platform
