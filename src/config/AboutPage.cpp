/*
 * Builds the About page: a logo drawn in code, the web address shown as a blue clickable label,
 * and a support button. The button opens a mailto link to the support address. A click on the
 * label flashes it and then opens the web address.
 */
#include "config/AboutPage.h"

#include "ui_AboutPage.h"

#include "config/ControlEvents.h"
#include "config/ListHelpers.h"
#include "engine/Functions.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

const char TAboutPage::kSupportAddress[] = "support@dalto.invalid";
const char TAboutPage::kWebAddress[] = "https://dalto.invalid/";

namespace {

QPixmap LogoPicture(const QSize& size)
{
    QPixmap picture(size);
    // Filled transparent so the corners outside the rounded rectangle stay see-through.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0, 128, 0));
    gradient.setColorAt(1, QColor(153, 204, 255));
    painter.setBrush(gradient);
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(QPointF(0, 0), size), 10, 10);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setBold(true);
    // The text is half the picture's height: a 64 px tall logo gets 32 px letters.
    font.setPixelSize(size.height() / 2);
    painter.setFont(font);
    painter.drawText(QRect(QPoint(0, 0), size), Qt::AlignCenter, "D!");
    return picture;
}

void SetTextColor(QWidget& label, TColor color)
{
    QPalette palette = label.palette();
    palette.setColor(QPalette::WindowText, QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    label.setPalette(palette);
}

} // namespace

TAboutPage::TAboutPage(CSettingsModels&, ISettingsFrame&, QWidget* parent) : QWidget(parent), ui(new Ui::TAboutPage)
{
    ui->setupUi(this);
    // The picture is drawn at the label's maximum size, so that size in the form sets the logo's
    // size.
    ui->AbtLogoImage->setPixmap(LogoPicture(ui->AbtLogoImage->maximumSize()));
    ui->Label_WebsiteAddress->setText(kWebAddress);
    SetTextColor(*ui->Label_WebsiteAddress, clBlue);
    connect(ui->AbtSupportBtn, &QToolButton::clicked, this, [this] { AbtSupportBtnClick(); });
    OnClick(*ui->Label_WebsiteAddress, [this] { Label_WebsiteAddressClick(); });
}

TAboutPage::~TAboutPage() = default;

void TAboutPage::AbtSupportBtnClick() { OpenMailTo(std::string("mailto:") + kSupportAddress); }

void TAboutPage::Label_WebsiteAddressClick()
{
    // Five steps of 80 ms alternate blue and white: steps 0, 2 and 4 are blue, 1 and 3 white. The
    // label flashes twice and ends blue, about 400 ms before the address opens.
    for (int i = 0; i < 5; ++i) {
        SetTextColor(*ui->Label_WebsiteAddress, i % 2 == 0 ? clBlue : clWhite);
        WaitMSec(80);
    }
    OpenURL(kWebAddress);
}
