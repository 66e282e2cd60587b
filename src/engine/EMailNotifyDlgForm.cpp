/*
 * Shows the mail notice, a modal dialog kept above other windows. It has a drawn envelope, a
 * message whose colour a 500 ms timer flips between black and red, and buttons to start the mail
 * client or close. ShowEMailNotifyDlg prints a line on stderr instead when there is no interactive
 * display. ExecEMailNotifyDlg runs the dialog and deletes it afterwards, unless its owner already
 * destroyed it.
 */
#include "engine/EMailNotifyDlgForm.h"

#include "platform/gui/Dialogs.h"
#include "ui_EMailNotifyDlgForm.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QScreen>

#include <cstdio>

namespace {

// A closed envelope, drawn so the form needs no picture files.
QPixmap EnvelopePicture(int width, int height)
{
    QPixmap picture(width, height);
    // A new QPixmap holds undefined pixels; the transparent fill lets everything outside the
    // envelope show through.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // For the 16x16 icon: envelopeHeight is 10, and the body starts at y 3.5 with height 9,
    // centred vertically.
    const int envelopeHeight = width * 2 / 3;
    // The half-pixel offsets put the 1-pixel pen on pixel centres, and the minus one keeps the
    // right and bottom edges inside the pixmap.
    const QRectF body(0.5, (height - envelopeHeight) / 2.0 + 0.5, width - 1.0, envelopeHeight - 1.0);
    painter.setPen(QPen(QColor(64, 64, 64), 1));
    painter.setBrush(QColor(250, 246, 226));
    painter.drawRect(body);
    // The flap is a V from the top corners down to 60% of the body's height at its centre.
    const QPointF flap[] = {body.topLeft(), QPointF(body.center().x(), body.top() + body.height() * 0.6),
                            body.topRight()};
    painter.drawPolyline(flap, 3);
    return picture;
}

void CentreOnDesktop(QWidget& window)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a primary screen the window stays where the toolkit put it.
    if (!screen) return;
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->geometry().center());
    window.move(frame.topLeft());
}

} // namespace

TEMailNotifyDlgForm::TEMailNotifyDlgForm(QWidget* owner, std::function<void()> launchEMailClient)
    : QDialog(owner), Timer(this), ui(new Ui::TEMailNotifyDlgForm), m_launchEMailClient(std::move(launchEMailClient))
{
    ui->setupUi(this);
    // OR-ing keeps the flags the form file already set.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    // The form file gives fonts in points only; the message is 19 pixels high.
    QFont messageFont = ui->MsgLabel->font();
    messageFont.setPixelSize(19);
    ui->MsgLabel->setFont(messageFont);
    const QPixmap mailPicture = EnvelopePicture(ui->Image1->width(), ui->Image1->height());
    ui->Image1->setPixmap(mailPicture);
    ui->LaunchEMailClientBtn->setIcon(QIcon(EnvelopePicture(16, 16)));

    Timer.setObjectName("Timer");
    Timer.setInterval(500);
    connect(&Timer, &QTimer::timeout, this, &TEMailNotifyDlgForm::TimerTimer);
    connect(ui->LaunchEMailClientBtn, &QPushButton::clicked, this, &TEMailNotifyDlgForm::LaunchEMailClientBtnClick);
    connect(ui->CloseBtn, &QPushButton::clicked, this, &TEMailNotifyDlgForm::CloseBtnClick);
    CentreOnDesktop(*this);
}

TEMailNotifyDlgForm::~TEMailNotifyDlgForm() = default;

void TEMailNotifyDlgForm::LaunchEMailClientBtnClick()
{
    if (m_launchEMailClient) m_launchEMailClient();
    // With no starter given, the button only closes the notice.
    close();
}

void TEMailNotifyDlgForm::CloseBtnClick() { close(); }

void TEMailNotifyDlgForm::TimerTimer()
{
    QPalette palette = ui->MsgLabel->palette();
    // Black turns red and any other colour turns black, so the text alternates on every tick.
    const bool black = palette.color(QPalette::WindowText) == QColor(Qt::black);
    palette.setColor(QPalette::WindowText, black ? QColor(Qt::red) : QColor(Qt::black));
    ui->MsgLabel->setPalette(palette);
}

void ShowEMailNotifyDlg(QWidget* owner, std::function<void()> launchEMailClient)
{
    if (!platform::HasInteractiveDisplay()) {
        std::fprintf(stderr, "[Notification] You have got email!\n");
        return;
    }
    ExecEMailNotifyDlg(owner, std::move(launchEMailClient));
}

void ExecEMailNotifyDlg(QWidget* owner, std::function<void()> launchEMailClient)
{
    // The owner may go while the notice waits; the pointer notices that.
    QPointer<TEMailNotifyDlgForm> form = new TEMailNotifyDlgForm(owner, std::move(launchEMailClient));
    form->Timer.start();
    form->exec();
    // When the owner was deleted during exec, the dialog went with it and the QPointer is null, so
    // there is nothing left to stop or delete.
    if (!form) return;
    form->Timer.stop();
    delete form;
}
