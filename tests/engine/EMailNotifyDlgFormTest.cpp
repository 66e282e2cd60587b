#include "engine/EMailNotifyDlgForm.h"

#include "../support/QtApplication.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using std::chrono::milliseconds;

class EMailNotifyDlgFormTest : public test_support::TQtApplicationTest<QApplication> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(qobject_cast<QApplication*>(QCoreApplication::instance()))
            << "another test left a non-widget application";
    }

    static QColor MessageColour(QWidget& form)
    {
        return form.findChild<QLabel*>("MsgLabel")->palette().color(QPalette::WindowText);
    }

    // The open notice, or null.
    static QWidget* OpenNotice() { return QApplication::activeModalWidget(); }
};

} // namespace

TEST_F(EMailNotifyDlgFormTest, CarriesTheControlsOfItsForm)
{
    TEMailNotifyDlgForm form(nullptr, nullptr);
    EXPECT_EQ(form.windowTitle(), "Notification");
    EXPECT_EQ(form.size(), QSize(310, 132));
    EXPECT_TRUE(form.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(form.findChild<QLabel*>("Image1"));
    EXPECT_EQ(form.findChild<QLabel*>("MsgLabel")->text(), "You have got email!");
    EXPECT_EQ(form.findChild<QLabel*>("MsgLabel")->font().pixelSize(), 19);
    EXPECT_EQ(form.findChild<QPushButton*>("LaunchEMailClientBtn")->text(), "Launch default email client");
    EXPECT_TRUE(form.findChild<QPushButton*>("CloseBtn"));
    EXPECT_EQ(form.findChild<QTimer*>("Timer"), &form.Timer);
    EXPECT_EQ(form.Timer.interval(), 500);
    EXPECT_FALSE(form.Timer.isActive());
    EXPECT_EQ(MessageColour(form), QColor(Qt::red));
}

// The colour as the notice opens and after each tick of its timer (whose
// interval the test above checks), however late the ticks come; the notice is
// closed after the second.
TEST_F(EMailNotifyDlgFormTest, MessageAlternatesRedAndBlackEveryTickUntilClosed)
{
    std::vector<QColor> seen;
    bool timerRan = false;
    QTimer::singleShot(0, [&] {
        QWidget* notice = OpenNotice();
        seen.push_back(MessageColour(*notice));
        QTimer* timer = notice->findChild<QTimer*>("Timer");
        timerRan = timer->isActive();
        // Connected after the notice's own handler: it sees the colour the tick set.
        QObject::connect(timer, &QTimer::timeout, notice, [&seen, notice] {
            seen.push_back(MessageColour(*notice));
            if (seen.size() == 3) notice->findChild<QPushButton*>("CloseBtn")->click();
        });
    });
    ExecEMailNotifyDlg(nullptr, nullptr);
    EXPECT_EQ(seen, (std::vector<QColor>{Qt::red, Qt::black, Qt::red}));
    EXPECT_TRUE(timerRan);
    EXPECT_FALSE(OpenNotice());
}

TEST_F(EMailNotifyDlgFormTest, LaunchButtonStartsTheMailProgramAndCloses)
{
    int launched = 0;
    QTimer::singleShot(milliseconds(50), [] {
        OpenNotice()->findChild<QPushButton*>("LaunchEMailClientBtn")->click();
    });
    ExecEMailNotifyDlg(nullptr, [&launched] { ++launched; });
    EXPECT_EQ(launched, 1);
    EXPECT_FALSE(OpenNotice());
}

TEST_F(EMailNotifyDlgFormTest, TheNoticeIsFreedWithItsOwnerGoneWhileOpen)
{
    auto* owner = new QWidget;
    QTimer::singleShot(milliseconds(50), [owner] { delete owner; });
    ExecEMailNotifyDlg(owner, nullptr);
    EXPECT_FALSE(OpenNotice());
}

TEST_F(EMailNotifyDlgFormTest, WithoutADisplayTheNoticeIsPrintedAndDoesNotWait)
{
    // The tests run on the offscreen platform: nobody could close a window. A
    // notice shown all the same would be found open, and closed, by the timer.
    bool noticeOpened = false;
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&noticeOpened] {
        if (QWidget* notice = OpenNotice()) {
            noticeOpened = true;
            notice->close();
        }
    });
    closer.start(0);
    testing::internal::CaptureStderr();
    ShowEMailNotifyDlg(nullptr, nullptr);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(noticeOpened);
    EXPECT_NE(printed.find("You have got email!"), std::string::npos);
}
