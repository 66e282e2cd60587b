// The notice shown when mail waits: a message that flashes red and black every
// 500 ms, a button that starts the default mail program and a Close button.
#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

namespace Ui {
class TEMailNotifyDlgForm;
}

class TEMailNotifyDlgForm : public QDialog {
    Q_OBJECT

public:
    // launchEMailClient starts the default mail program; it may be empty.
    TEMailNotifyDlgForm(QWidget* owner, std::function<void()> launchEMailClient);
    ~TEMailNotifyDlgForm() override;

    // Alternates the message colour; disabled until the owner starts it.
    QTimer Timer;

private:
    void LaunchEMailClientBtnClick();
    void CloseBtnClick();
    void TimerTimer();

    std::unique_ptr<Ui::TEMailNotifyDlgForm> ui;
    std::function<void()> m_launchEMailClient;
};

// Shows the notice modally with its timer running and frees it once closed.
// Without a display the notice is printed to stderr instead, so an unattended
// run never waits for it.
void ShowEMailNotifyDlg(QWidget* owner, std::function<void()> launchEMailClient);
// The modal part of ShowEMailNotifyDlg, whatever the display; for tests.
void ExecEMailNotifyDlg(QWidget* owner, std::function<void()> launchEMailClient);
