/*
 * Runs the program options page. It copies CDaltoOptions from the shared models into check boxes,
 * colour panels, a wait-time up-down edit and a checkable list of screen transitions, and back
 * into the model on save. Switch and colour handlers keep dependent controls enabled or hidden and
 * recolour a small desktop preview painted at construction. When the frame reports that the
 * desktop cannot be driven, ApplyDesktopOptionsUnsupported forces and locks the desktop controls,
 * and both the load and the desktop-options handler apply it again. A tooltip filter on the whole
 * application silences the tooltips of this page's window while the fly-hint box is unchecked.
 */
#include "config/OptionsPage.h"

#include "saver/Transitions.h"

#include "ui_OptionsPage.h"

#include "config/ControlEvents.h"
#include "config/ListHelpers.h"
#include "config/SettingsFrame.h"
#include "config/SettingsModels.h"
#include "config/UpDownEdit.h"
#include "engine/DesktopCtrl.h"
#include "model/OnOffSwitchSet.h"
#include "platform/gui/Dialogs.h"

#include <QApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <cstdint>

namespace {

// Shown as text on both colour panels when desktop options are unsupported.
const char kNotAvailable[] = "N/A";
// Row indices of the wait-time unit combo: seconds first, minutes second.
const int kUnitItemSecond = 0;
const int kUnitItemMinute = 1;

// A diagonal gradient over the whole size, used as the preview's desktop background.
QPixmap DesktopBackPicture(const QSize& size)
{
    QPixmap picture(size);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(0, 96, 128));
    gradient.setColorAt(1, QColor(64, 160, 192));
    painter.fillRect(picture.rect(), gradient);
    return picture;
}

// A document and a computer, each 32 pixels high, centred over the two labels.
QPixmap DesktopIconsPicture(const QSize& size, int firstCentre, int secondCentre)
{
    // Filled transparent, so only the drawn shapes cover what lies behind.
    QPixmap picture(size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(QColor(255, 220, 110));
    // Document icon: a back rectangle 24 wide with a white sheet 18 wide on top, both centred on
    // firstCentre.
    painter.drawRect(QRectF(firstCentre - 12, 6, 24, 22));
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(firstCentre - 9, 2, 18, 20));
    painter.setBrush(QColor(210, 210, 210));
    // Computer icon: frame, screen and base centred on secondCentre; the base ends at y 30, inside
    // the 32-pixel height.
    painter.drawRect(QRectF(secondCentre - 13, 2, 26, 20));
    painter.setBrush(QColor(40, 90, 200));
    painter.drawRect(QRectF(secondCentre - 10, 5, 20, 14));
    painter.setBrush(QColor(180, 180, 180));
    painter.drawRect(QRectF(secondCentre - 8, 24, 16, 6));
    return picture;
}

} // namespace

// Swallows the tooltips of one window while they are switched off.
class CToolTipFilter : public QObject {
public:
    // Installed on the whole application, so it sees the tooltip events of every widget; parented
    // to the page, so it is deleted with the page.
    explicit CToolTipFilter(QWidget& page) : QObject(&page), m_page(page) { qApp->installEventFilter(this); }

    bool enabled = true;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Nothing is filtered while enabled, nor any event other than a tooltip, nor any object
        // that is not a widget.
        if (enabled || event->type() != QEvent::ToolTip || !watched->isWidgetType()) return false;
        // Only widgets in the same top-level window as the page lose their tooltips; other windows
        // keep theirs.
        return static_cast<QWidget*>(watched)->window() == m_page.window();
    }

private:
    QWidget& m_page;
};

TOptionsPage::TOptionsPage(CSettingsModels& models, ISettingsFrame& frame, QWidget* parent)
    : QWidget(parent), ui(new Ui::TOptionsPage), m_models(models), m_frame(frame)
{
    ui->setupUi(this);
    // One unchecked, checkable item per transition, in the order Transitions() gives; the stored
    // switch string maps to items by this order.
    for (const TTransition& transition : Transitions()) {
        auto* item = new QListWidgetItem(transition.Name, ui->OptScrTransitionCLB);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // Two columns of eight rows.
    ui->OptScrTransitionCLB->setGridSize(QSize(150, 16));
    // Starting colours, kept until ProgramOptionsToControls sets the stored ones.
    SetControlColor(*ui->OptIconTxtForColorPanel, clWhite);
    SetControlColor(*ui->OptIconTxtBkgColorPanel, clNavy);
    // The up-down helper pairs the wait-time edit with its spin control.
    m_waitTime = new CUpDownEdit(*ui->OptScrWaitTimeEdit, *ui->OptScrWaitTimeUD);
    m_toolTipFilter = new CToolTipFilter(*this);
    // The pictures, label colours and transparency are set before the handlers are connected, so
    // this setup triggers none of them.
    PaintPreviewPictures();
    ShowPreviewLabelColors();
    OptTransparentIconTextCBClick();
    ConnectHandlers();
}

TOptionsPage::~TOptionsPage() = default;

void TOptionsPage::ConnectHandlers()
{
    connect(ui->OptEnableWallpaperChangerCB, &QCheckBox::toggled, this,
            [this] { OptEnableWallpaperChangerCBClick(); });
    connect(ui->OptEnableDesktopOptionsCB, &QCheckBox::toggled, this, [this] { OptEnableDesktopOptionsCBClick(); });
    connect(ui->OptHideAllIconsCB, &QCheckBox::toggled, this, [this] { OptHideAllIconsCBClick(); });
    // Both check boxes run the same handler, since the preview icons' visibility depends on both.
    connect(ui->OptEnableDesktopCB, &QCheckBox::toggled, this, [this] { OptHideAllIconsCBClick(); });
    connect(ui->OptTransparentIconTextCB, &QCheckBox::toggled, this, [this] { OptTransparentIconTextCBClick(); });
    connect(ui->OptMiscShowFlyHintCB, &QCheckBox::toggled, this, [this] { OptMiscShowFlyHintCBClick(); });
    connect(ui->OptDesktopOptionsApplyNowBtn, &QPushButton::clicked, this,
            [this] { OptDesktopOptionsApplyNowBtnClick(); });
    connect(ui->OptResetToDefaultBtn, &QPushButton::clicked, this, [this] { OptResetToDefaultBtnClick(); });
    for (CColorPanel* panel : {ui->OptIconTxtForColorPanel, ui->OptIconTxtBkgColorPanel})
        connect(panel, &CColorPanel::clicked, this, [this, panel] { OptIconTextColorPanelsClick(*panel); });
    // The wait time is taken back when the edit loses focus.
    OnFocusLeave(*ui->OptScrWaitTimeEdit, [this] { OptScrWaitTimeEditExit(); });
}

void TOptionsPage::PaintPreviewPictures()
{
    ui->OptDesktopBackImage->setPixmap(DesktopBackPicture(ui->OptDesktopBackImage->size()));
    // Label centres become x offsets inside the icon image, e.g. a label centred at x 140 over an
    // image starting at x 100 gives 40.
    const QRect icons = ui->OptDesktopIconImage->geometry();
    const int documents = ui->OptDesktopMyDocumentLabel->geometry().center().x() - icons.x();
    const int computer = ui->OptDesktopMyComputerLabel->geometry().center().x() - icons.x();
    ui->OptDesktopIconImage->setPixmap(DesktopIconsPicture(icons.size(), documents, computer));
}

void TOptionsPage::ProgramOptionsToControls()
{
    const CDaltoOptions& options = m_models.ProgramOptions;
    ui->OptEnableWallpaperChangerCB->setChecked(options.EnableWallpaperChanger);
    ui->OptEnableWallpaperProverbRenderCB->setChecked(options.EnableProverbRender);
    ui->OptEnableWallpaperCalendarRenderCB->setChecked(options.EnableCalendarRender);
    ui->OptEnableEMailCheckerCB->setChecked(options.EnableEmailChecker);
    ui->OptEnableDesktopOptionsCB->setChecked(options.EnableDesktopOptions);
    ui->OptHideAllIconsCB->setChecked(options.HideDesktopIcons);
    ui->OptEnableDesktopCB->setChecked(options.EnableDesktop);

    // The panels get their colours before the preview labels are recoloured from them.
    SetControlColor(*ui->OptIconTxtForColorPanel, options.IconTextForColor);
    SetControlColor(*ui->OptIconTxtBkgColorPanel, options.IconTextBkgColor);
    ShowPreviewLabelColors();

    // When a box's state changes, its connected handler runs and updates enabling and the preview.
    ui->OptTransparentIconTextCB->setChecked(options.TransparentIconText);
    ui->OptChangerHideOnRunCB->setChecked(options.HideChangerOnRun);
    ui->OptHideChangerWhenCheckEMailCB->setChecked(options.HideWhenCheckEmail);
    ui->OptMinimizeAllWhenPreviewCB->setChecked(options.MinimizeAllWhenPreview);
    ui->OptMiscShowFlyHintCB->setChecked(options.ShowFlyHint);

    // The amount is narrowed to int16_t for the up-down position.
    m_waitTime->SetPosition(static_cast<int16_t>(options.ScrWaitTime.Amount));
    // Any unit other than MINUTE is shown as seconds.
    ui->OptScrWaitTimeUnitCB->setCurrentIndex(options.ScrWaitTime.Unit.value == CTimeUnit::MINUTE ? kUnitItemMinute
                                                                                                  : kUnitItemSecond);

    // Switches beyond the list's items have no item to show them; they are not
    // kept, as the window always writes one switch per item.
    COnOffSwitchSet switches;
    switches.FromString(options.ScrTransitionEffectSwitches);
    const int items = ui->OptScrTransitionCLB->count();
    // Example: five stored switches and more list items set the first five items; the rest keep
    // their current state.
    for (int i = 0; i < switches.GetCount() && i < items; ++i)
        ui->OptScrTransitionCLB->item(i)->setCheckState(switches.GetAt(i)->value ? Qt::Checked : Qt::Unchecked);

    // The boxes set above may have overridden the forced states of an
    // unsupported desktop.
    if (m_desktopOptionsUnsupported) ApplyDesktopOptionsUnsupported();
}

void TOptionsPage::ControlsToProgramOptions()
{
    CDaltoOptions& options = m_models.ProgramOptions;
    options.EnableWallpaperChanger = ui->OptEnableWallpaperChangerCB->isChecked();
    options.EnableProverbRender = ui->OptEnableWallpaperProverbRenderCB->isChecked();
    options.EnableCalendarRender = ui->OptEnableWallpaperCalendarRenderCB->isChecked();
    options.EnableEmailChecker = ui->OptEnableEMailCheckerCB->isChecked();
    options.EnableDesktopOptions = ui->OptEnableDesktopOptionsCB->isChecked();
    options.HideDesktopIcons = ui->OptHideAllIconsCB->isChecked();
    options.EnableDesktop = ui->OptEnableDesktopCB->isChecked();
    options.IconTextForColor = ControlColor(*ui->OptIconTxtForColorPanel);
    options.IconTextBkgColor = ControlColor(*ui->OptIconTxtBkgColorPanel);
    options.TransparentIconText = ui->OptTransparentIconTextCB->isChecked();
    options.HideChangerOnRun = ui->OptChangerHideOnRunCB->isChecked();
    options.HideWhenCheckEmail = ui->OptHideChangerWhenCheckEMailCB->isChecked();
    options.MinimizeAllWhenPreview = ui->OptMinimizeAllWhenPreviewCB->isChecked();
    options.ShowFlyHint = ui->OptMiscShowFlyHintCB->isChecked();

    CTimePeriod waitTime;
    waitTime.Amount = static_cast<int16_t>(m_waitTime->Position());
    // Only the minutes row maps to MINUTE; any other index saves SECOND.
    waitTime.Unit.value = ui->OptScrWaitTimeUnitCB->currentIndex() == kUnitItemMinute ? CTimeUnit::MINUTE
                                                                                       : CTimeUnit::SECOND;
    options.ScrWaitTime.Assign(waitTime);

    COnOffSwitchSet switches;
    // One switch per list item, in list order, so the stored string has as many switches as the
    // list has items.
    for (int i = 0; i < ui->OptScrTransitionCLB->count(); ++i)
        switches.AddOwned(new COnOffSwitch(ui->OptScrTransitionCLB->item(i)->checkState() == Qt::Checked));
    options.ScrTransitionEffectSwitches = switches.ToString();
}

void TOptionsPage::SetDesktopOptionsUnsupported(bool unsupported)
{
    // Remembered so that later refills and the desktop-options box apply the forced states again;
    // passing false only clears the flag and enables nothing.
    m_desktopOptionsUnsupported = unsupported;
    if (unsupported) ApplyDesktopOptionsUnsupported();
}

bool TOptionsPage::ProverbRenderChecked() const { return ui->OptEnableWallpaperProverbRenderCB->isChecked(); }

bool TOptionsPage::CalendarRenderChecked() const { return ui->OptEnableWallpaperCalendarRenderCB->isChecked(); }

void TOptionsPage::OptEnableWallpaperChangerCBClick()
{
    const bool on = ui->OptEnableWallpaperChangerCB->isChecked();
    // Turning the changer off unchecks both renders before disabling them; turning it on enables
    // them without checking them.
    if (!on) {
        ui->OptEnableWallpaperProverbRenderCB->setChecked(false);
        ui->OptEnableWallpaperCalendarRenderCB->setChecked(false);
    }
    ui->OptEnableWallpaperProverbRenderCB->setEnabled(on);
    ui->OptEnableWallpaperCalendarRenderCB->setEnabled(on);
}

void TOptionsPage::OptEnableDesktopOptionsCBClick()
{
    const bool on = ui->OptEnableDesktopOptionsCB->isChecked();
    // Every desktop control takes the master box's state.
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->OptHideAllIconsCB, ui->OptEnableDesktopCB, ui->OptIconTxtForColorPanel,
             ui->OptDesktopIconForColorTextLabel, ui->OptIconTxtBkgColorPanel, ui->OptDesktopIconBkgColorTextLabel,
             ui->OptTransparentIconTextCB, ui->OptDesktopOptionsApplyNowBtn})
        control->setEnabled(on);
    // Then, on an unsupported desktop, the forced states override the enabling just done.
    if (m_desktopOptionsUnsupported) ApplyDesktopOptionsUnsupported();
}

// The states stored at the next save follow: desktop options off, icons shown,
// desktop enabled.
void TOptionsPage::ApplyDesktopOptionsUnsupported()
{
    // Unchecking a checked master box runs OptEnableDesktopOptionsCBClick, which calls back here;
    // that second pass sets the same states, and the outer pass then finishes.
    ui->OptEnableDesktopOptionsCB->setChecked(false);
    ui->OptEnableDesktopOptionsCB->setEnabled(false);
    ui->OptHideAllIconsCB->setChecked(false);
    ui->OptHideAllIconsCB->setEnabled(false);
    ui->OptEnableDesktopCB->setChecked(true);
    ui->OptEnableDesktopCB->setEnabled(false);
    ui->OptIconTextColorsGB->setEnabled(false);
    ui->OptDesktopIconForColorTextLabel->setEnabled(false);
    ui->OptIconTxtForColorPanel->setEnabled(false);
    // Only the text of the colour panels changes here.
    ui->OptIconTxtForColorPanel->setText(kNotAvailable);
    ui->OptIconTxtBkgColorPanel->setText(kNotAvailable);
    ui->OptDesktopIconBkgColorTextLabel->setEnabled(false);
    ui->OptTransparentIconTextCB->setEnabled(false);
    ui->OptDesktopOptionsApplyNowBtn->setEnabled(false);
}

void TOptionsPage::OptHideAllIconsCBClick()
{
    // The icons show only when the hide box is unchecked and the enable box is checked.
    const bool visible = !ui->OptHideAllIconsCB->isChecked() && ui->OptEnableDesktopCB->isChecked();
    ui->OptDesktopIconImage->setVisible(visible);
    ui->OptDesktopMyDocumentLabel->setVisible(visible);
    ui->OptDesktopMyComputerLabel->setVisible(visible);
}

void TOptionsPage::OptIconTextColorPanelsClick(CColorPanel& panel)
{
    // Clicks on a disabled panel are ignored.
    if (!panel.isEnabled()) return;
    // The preview is recoloured only when a colour was chosen.
    if (ChooseControlColor(panel)) ShowPreviewLabelColors();
}

void TOptionsPage::ShowPreviewLabelColors()
{
    const TColor text = ControlColor(*ui->OptIconTxtForColorPanel);
    const TColor back = ControlColor(*ui->OptIconTxtBkgColorPanel);
    for (QLabel* label : {ui->OptDesktopMyDocumentLabel, ui->OptDesktopMyComputerLabel}) {
        // The back colour goes through SetControlColor; the text colour is split into red, green
        // and blue for the WindowText role.
        SetControlColor(*label, back);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, QColor(GetRValue(text), GetGValue(text), GetBValue(text)));
        label->setPalette(palette);
        // A transparent choice turns off background fill, so the label's back colour is not
        // painted.
        label->setAutoFillBackground(!ui->OptTransparentIconTextCB->isChecked());
    }
}

void TOptionsPage::OptTransparentIconTextCBClick()
{
    const bool transparent = ui->OptTransparentIconTextCB->isChecked();
    ui->OptDesktopMyDocumentLabel->setAutoFillBackground(!transparent);
    ui->OptDesktopMyComputerLabel->setAutoFillBackground(!transparent);
}

void TOptionsPage::OptDesktopOptionsApplyNowBtnClick()
{
    // Without a desktop controller, the button does nothing.
    CDesktopCtrl* desktop = CDesktopCtrl::GetInstance();
    if (desktop == nullptr) return;
    // Uses the page's current controls, not the saved model, so the effect shows before saving;
    // the first argument means icons shown, the inverse of the hide box.
    desktop->ApplyIconOptions(!ui->OptHideAllIconsCB->isChecked(), ui->OptEnableDesktopCB->isChecked(),
                              ControlColor(*ui->OptIconTxtForColorPanel), ControlColor(*ui->OptIconTxtBkgColorPanel),
                              ui->OptTransparentIconTextCB->isChecked());
}

void TOptionsPage::OptScrWaitTimeEditExit() { m_waitTime->TakeEditText(m_models.ProgramOptions.ScrWaitTime.Amount); }

void TOptionsPage::OptResetToDefaultBtnClick()
{
    // On confirmation, the model takes the defaults and the controls are refilled with
    // ControlsReady false, as during the window's first load.
    if (!ConfirmResetToDefault("Are you sure to reset all program options (in this page) to default?")) return;
    m_models.ProgramOptions.Assign(m_models.DefProgramOptions);
    m_frame.SetControlsReady(false);
    ProgramOptionsToControls();
    m_frame.SetControlsReady(true);
}

void TOptionsPage::OptMiscShowFlyHintCBClick()
{
    // Tooltips of this window show exactly while the box is checked; the filter starts enabled.
    m_toolTipFilter->enabled = ui->OptMiscShowFlyHintCB->isChecked();
}
