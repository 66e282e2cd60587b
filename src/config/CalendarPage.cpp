/*
 * Runs the Calendar settings page. Nine position buttons and three effect buttons sit in button
 * groups whose ids are the stored values. Up-down edits carry the margins and the shadow distance.
 * CalendarOptionsToControls and ControlsToCalendarOptions copy between the model and the controls.
 * Most edits re-render the month through PreviewCalendarEffect onto a sample wallpaper. A refill
 * flag keeps the preview and the position signal quiet until a refill is complete.
 */
#include "config/CalendarPage.h"

#include "config/ControlEvents.h"
#include "config/ListHelpers.h"
#include "config/SettingsFrame.h"
#include "config/SettingsModels.h"
#include "config/UpDownEdit.h"
#include "engine/Bmp32CalendarRender.h"
#include "engine/MonthPainter.h"
#include "modules/gr32/Bitmap32.h"
#include "platform/gui/DesktopPixels.h"
#include "platform/gui/Dialogs.h"
#include "ui_CalendarPage.h"

#include <QButtonGroup>
#include <QDate>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <exception>
#include <stdexcept>

namespace {

// Logical size of the sample wallpaper; MakeSampleWallpaper multiplies it by the device pixel
// ratio.
constexpr int kSampleWidth = 300;
constexpr int kSampleHeight = 200;

const char kRenderFailedText[] =
    "Calendar render exception!\nThis error may caused by too large text font used in calendar.\n\n"
    "Please try to use smaller font.";

// The wallpaper the preview draws on: a sky over a meadow, made in code so the
// form needs no picture file.
// In the screen's own pixels.
QImage MakeSampleWallpaper(qreal ratio)
{
    QImage sample(QSize(kSampleWidth, kSampleHeight) * ratio, QImage::Format_RGB32);
    QPainter painter(&sample);
    QLinearGradient sky(0, 0, 0, sample.height());
    sky.setColorAt(0.0, QColor(38, 84, 160));
    sky.setColorAt(0.6, QColor(160, 200, 235));
    // Two stops 0.0001 apart make a hard horizon rather than a blend: on a 200 px tall sample the
    // meadow starts at row 120.
    sky.setColorAt(0.6001, QColor(92, 150, 70));
    sky.setColorAt(1.0, QColor(40, 90, 32));
    painter.fillRect(sample.rect(), sky);
    painter.end();
    // Set after painting, so the 600x400 image made at ratio 2 still shows at the 300x200 logical
    // size.
    sample.setDevicePixelRatio(ratio);
    return sample;
}

} // namespace

// The page asks nothing of the window: the window takes its position clicks
// through CalendarPositionClicked.
TCalendarPage::TCalendarPage(CSettingsModels& models, ISettingsFrame& /*frame*/, QWidget* parent)
    : QWidget(parent), ui(new Ui::TCalendarPage), m_models(models),
      m_textFont(models.CalendarOptions.TextFont), m_calendarSampleBmp(MakeSampleWallpaper(devicePixelRatioF()))
{
    ui->setupUi(this);

    m_positionGroup = new QButtonGroup(this);
    QAbstractButton* const buttons[] = {ui->CldOptPosLTBtn, ui->CldOptPosTCBtn, ui->CldOptPosRTBtn,
                                        ui->CldOptPosLCBtn, ui->CldOptPosCBtn,  ui->CldOptPosRCBtn,
                                        ui->CldOptPosLBBtn, ui->CldOptPosBCBtn, ui->CldOptPosRBBtn};
    // The id of each button is its index in the array, which lists the grid row by row from the
    // top left.
    for (int tag = 0; tag < 9; ++tag) m_positionGroup->addButton(buttons[tag], tag);

    m_effectGroup = new QButtonGroup(this);
    m_effectGroup->addButton(ui->CldEffectNoneRB, 0);
    m_effectGroup->addButton(ui->CldEffectShadowedRB, 1);
    m_effectGroup->addButton(ui->CldEffectBlendRB, 2);

    m_margin = new CUpDownEdit(*ui->CldMarginToImageEdit, *ui->CldMarginToImageUD);
    m_bottomMargin = new CUpDownEdit(*ui->CldReservedBottomMarginEdit, *ui->CldReservedBottomMarginUD);
    m_shadowDistance = new CUpDownEdit(*ui->CldShadowDistanceEdit, *ui->CldShadowDistanceUD);

    // A starting colour for the shadow panel; CalendarOptionsToControls replaces it with the
    // model's.
    SetControlColor(*ui->CldShadowColorPanel, clBlack);
    ui->CldPreviewImage->setPixmap(QPixmap::fromImage(m_calendarSampleBmp));
    ConnectHandlers();
}

TCalendarPage::~TCalendarPage() = default;

void TCalendarPage::ConnectHandlers()
{
    // A refill checks a position button from the model; that is not a user click, so the signal is
    // held back then.
    OnChecked(*m_positionGroup, [this] {
        if (!m_refilling) emit CalendarPositionClicked();
    });
    OnChecked(*m_effectGroup, [this] { CldEffectRGClick(); });
    connect(ui->CldBlendAlphaTB, &QSlider::valueChanged, this, [this] { CldBlendAlphaTBChange(); });
    connect(ui->CldTextFontBnt, &QPushButton::clicked, this, [this] { CldTextFontBntClick(); });

    // The five colour panels share one handler, which is told which panel was clicked.
    for (CColorPanel* panel : {ui->CldTextColorPanel, ui->CldTitleBkgColorPanel, ui->CldTitleTextColorPanel,
                               ui->CldBkgColorPanel, ui->CldTrailingTextColorPanel}) {
        connect(panel, &CColorPanel::clicked, this, [this, panel] { CldColorPanelsClick(*panel); });
    }
    connect(ui->CldShadowColorPanel, &CColorPanel::clicked, this, [this] { CldShadowColorPanelClick(); });

    // The shadow distance refreshes the preview on every keystroke. It reaches the model only when
    // the focus leaves the edit.
    connect(ui->CldShadowDistanceEdit, &QLineEdit::textChanged, this, [this] { CldShowTodayCBClick_PreviewRefresh(); });
    for (QCheckBox* box : {ui->CldBlendTransparencyCB, ui->CldShowTodayCB, ui->CldShowTodayCircleCB, ui->CldWeekNumCB}) {
        connect(box, &QCheckBox::toggled, this, [this] { CldShowTodayCBClick_PreviewRefresh(); });
    }

    OnFocusLeave(*ui->CldShadowDistanceEdit, [this] { CldShadowDistanceEditExit(); });
    OnFocusLeave(*ui->CldMarginToImageEdit, [this] { CldMarginToImageEditExit(); });
    OnFocusLeave(*ui->CldReservedBottomMarginEdit, [this] { CldReservedBottomMarginEditExit(); });
    connect(ui->CldResetToDefaultBtn, &QPushButton::clicked, this, [this] { CldResetToDefaultBtnClick(); });
}

QAbstractButton* TCalendarPage::PositionButton(int position) const { return m_positionGroup->button(position); }

int TCalendarPage::CalendarPosition() const
{
    const int position = m_positionGroup->checkedId();
    // checkedId is -1 when no button is down, which gives the fallback.
    return position >= 0 ? position : CSquarePosition::RIGHTBOTTOM;
}

int TCalendarPage::EffectItem() const { return m_effectGroup->checkedId(); }

void TCalendarPage::SetEffectItem(int item)
{
    // An item with no button, such as -1 or 3, leaves the checked button as it was.
    if (QAbstractButton* button = m_effectGroup->button(item)) button->setChecked(true);
}

void TCalendarPage::CalendarOptionsToControls()
{
    const CCalendarOptions& options = m_models.CalendarOptions;
    // While this flag is set, the toggled signals that the refill raises neither emit
    // CalendarPositionClicked nor re-render the preview.
    m_refilling = true;
    if (QAbstractButton* button = PositionButton(options.Position.value)) button->setChecked(true);

    m_textFont = options.TextFont;
    SetControlColor(*ui->CldTextColorPanel, options.TextColor);
    SetControlColor(*ui->CldTitleBkgColorPanel, options.TitleBkgColor);
    SetControlColor(*ui->CldTitleTextColorPanel, options.TitleTextColor);
    SetControlColor(*ui->CldBkgColorPanel, options.MonthBkgColor);
    SetControlColor(*ui->CldTrailingTextColorPanel, options.TrailingTextColor);
    ui->CldWeekNumCB->setChecked(options.ShowWeekNumber);
    ui->CldShowTodayCB->setChecked(options.ShowToday);
    ui->CldShowTodayCircleCB->setChecked(options.ShowTodayCircle);

    m_margin->SetPosition(options.Margin);
    m_bottomMargin->SetPosition(options.ReservedBottomMargin);

    CCalendarEffect effect;
    // Works on a copy of the stored effect, so the model is not touched while the controls are
    // filled.
    effect.Assign(options.CalendarEffect);
    SetEffectItem(effect.Type);
    m_shadowDistance->SetPosition(effect.ShadowEffect.ShadowDistance);
    SetControlColor(*ui->CldShadowColorPanel, effect.ShadowEffect.ShadowColor);
    ui->CldBlendAlphaTB->setValue(effect.BlendEffect.Alpha);
    ui->CldBlendTransparencyCB->setChecked(effect.BlendEffect.Transparent);
    ShowBlendAlpha();
    m_refilling = false;

    // Run once after the refill. It sets the enabled state of the shadow and blend controls and
    // draws the single preview that the refill held back. A group emits nothing when the button it
    // checks was already down, so this call is needed.
    CldEffectRGClick();
}

void TCalendarPage::ControlsToCalendarOptions()
{
    CCalendarOptions& options = m_models.CalendarOptions;
    const int position = m_positionGroup->checkedId();
    // With no position button down, the stored position is kept.
    if (position >= 0) options.Position.value = position;

    options.TextFont = m_textFont;
    options.TextColor = ControlColor(*ui->CldTextColorPanel);
    options.TitleBkgColor = ControlColor(*ui->CldTitleBkgColorPanel);
    options.TitleTextColor = ControlColor(*ui->CldTitleTextColorPanel);
    options.MonthBkgColor = ControlColor(*ui->CldBkgColorPanel);
    options.TrailingTextColor = ControlColor(*ui->CldTrailingTextColorPanel);
    options.ShowWeekNumber = ui->CldWeekNumCB->isChecked();
    options.ShowToday = ui->CldShowTodayCB->isChecked();
    options.ShowTodayCircle = ui->CldShowTodayCircleCB->isChecked();

    const int margin = m_margin->Position();
    // Values out of range keep the stored value: a margin of 120 leaves Margin as it was, and the
    // same goes for a bottom margin over 90.
    if (margin >= 0 && margin <= 99) options.Margin = margin;
    const int bottomMargin = m_bottomMargin->Position();
    if (bottomMargin >= 0 && bottomMargin <= 90) options.ReservedBottomMargin = bottomMargin;

    // A fresh effect is filled from the controls. With no effect button down, its Type keeps the
    // value that CCalendarEffect starts with.
    CCalendarEffect effect;
    if (EffectItem() >= 0) effect.Type = EffectItem();
    effect.ShadowEffect.ShadowDistance = m_shadowDistance->Position();
    effect.ShadowEffect.ShadowColor = ControlColor(*ui->CldShadowColorPanel);
    effect.BlendEffect.Alpha = ui->CldBlendAlphaTB->value();
    effect.BlendEffect.Transparent = ui->CldBlendTransparencyCB->isChecked();
    options.CalendarEffect.Assign(effect);
}

void TCalendarPage::PreviewCalendarEffect()
{
    // No rendering while the controls are being refilled, and none without a chosen effect.
    if (m_refilling) return;
    const int effectItem = EffectItem();
    if (effectItem < 0) return;

    TMonthLook look;
    look.Font = m_textFont;
    // The month is drawn with the desktop's text scale, as on the real wallpaper.
    look.TextScale = platform::DesktopTextScale();
    look.TextColor = ControlColor(*ui->CldTextColorPanel);
    look.MonthBkgColor = ControlColor(*ui->CldBkgColorPanel);
    look.TitleBkgColor = ControlColor(*ui->CldTitleBkgColorPanel);
    look.TitleTextColor = ControlColor(*ui->CldTitleTextColorPanel);
    look.TrailingTextColor = ControlColor(*ui->CldTrailingTextColorPanel);
    look.ShowWeekNumber = ui->CldWeekNumCB->isChecked();
    look.ShowToday = ui->CldShowTodayCB->isChecked();
    look.ShowTodayCircle = ui->CldShowTodayCircleCB->isChecked();

    // Only the effect takes part in the drawing; position and margins are not previewed.
    CCalendarOptions effectOptions;
    CCalendarEffect& effect = effectOptions.CalendarEffect;
    effect.Type = effectItem;
    effect.ShadowEffect.ShadowDistance = m_shadowDistance->Position();
    effect.ShadowEffect.ShadowColor = ControlColor(*ui->CldShadowColorPanel);
    effect.BlendEffect.Alpha = ui->CldBlendAlphaTB->value();
    effect.BlendEffect.Transparent = ui->CldBlendTransparencyCB->isChecked();

    // A font too large for a month picture must not take the window down; the
    // user is told as the wallpaper run tells it, and the preview keeps its picture.
    try {
        // Drop shadows are added to the month image before the bitmaps are composed. The blend
        // settings travel in effectOptions to DrawCalendarImage.
        QImage month = CMonthPainter(look).Paint(QDate::currentDate());
        if (effect.Type == CCalendarEffect::SHADOW) {
            month = AddDropShadow(month, effect.ShadowEffect.ShadowDistance, effect.ShadowEffect.ShadowColor);
        }
        TBitmap32 calendarEffectBmp;
        TBitmap32 preview;
        if (!calendarEffectBmp.Assign(month) || !preview.Assign(m_calendarSampleBmp)) {
            // A failed copy into a 32-bit bitmap goes to the same handler as a render exception,
            // so the user sees the same message.
            throw std::runtime_error("Out of memory for the calendar preview.");
        }
        // Centred on the sample: a 180x140 month on a 300x200 sample lands at x 60, y 30.
        const int x = (preview.Width() - calendarEffectBmp.Width()) / 2;
        const int y = (preview.Height() - calendarEffectBmp.Height()) / 2;
        CBmp32CalendarRender::DrawCalendarImage(calendarEffectBmp, preview, x, y, effectOptions);
        QImage shown = preview.ToQImage();
        // The composed picture gets the sample's pixel ratio back, so it shows at the same logical
        // size as the sample.
        shown.setDevicePixelRatio(m_calendarSampleBmp.devicePixelRatio());
        ui->CldPreviewImage->setPixmap(QPixmap::fromImage(shown));
    } catch (const std::exception&) {
        // The pixmap is set only after a successful render, so the preview keeps its last picture
        // on failure.
        ShowErrorDlg(kRenderFailedText);
    }
}

void TCalendarPage::ShowBlendAlpha()
{
    ui->CldBlendAlphaLabel->setText(QStringLiteral("Alpha: %1").arg(ui->CldBlendAlphaTB->value()));
}

void TCalendarPage::CldBlendAlphaTBChange()
{
    // The label is updated first, so the value is shown even when the preview returns early.
    ShowBlendAlpha();
    PreviewCalendarEffect();
}

void TCalendarPage::CldTextFontBntClick()
{
    // The dialog works on a copy; when it is cancelled, the page's font stays as it was.
    TFont font = m_textFont;
    if (!platform::Dialogs().ChooseFont(font)) return;
    m_textFont = font;
    PreviewCalendarEffect();
}

void TCalendarPage::CldColorPanelsClick(QWidget& panel)
{
    // Re-renders only when ChooseControlColor reports true.
    if (ChooseControlColor(panel)) PreviewCalendarEffect();
}

void TCalendarPage::CldShadowColorPanelClick()
{
    // The shadow colour affects only the shadow effect, so other effects are not re-rendered.
    if (ChooseControlColor(*ui->CldShadowColorPanel) && EffectItem() == CCalendarEffect::SHADOW) {
        PreviewCalendarEffect();
    }
}

// Enables the shadow controls only for the shadow effect, and the blend controls only for the
// blend effect; with neither or no effect chosen, both sets are disabled. Then it refreshes the
// preview.
void TCalendarPage::CldEffectRGClick()
{
    const bool shadowed = EffectItem() == CCalendarEffect::SHADOW;
    for (QWidget* control : {static_cast<QWidget*>(ui->CldShadowEffectOptGB), static_cast<QWidget*>(ui->CldShadowDistanceLabel),
                             static_cast<QWidget*>(ui->CldShadowColorLabel), static_cast<QWidget*>(ui->CldShadowDistanceEdit),
                             static_cast<QWidget*>(ui->CldShadowDistanceUD), static_cast<QWidget*>(ui->CldShadowColorPanel)}) {
        control->setEnabled(shadowed);
    }
    const bool blended = EffectItem() == CCalendarEffect::BLEND;
    for (QWidget* control : {static_cast<QWidget*>(ui->CldBlendEffectOptGB), static_cast<QWidget*>(ui->CldBlendAlphaLabel),
                             static_cast<QWidget*>(ui->CldBlendAlphaTB), static_cast<QWidget*>(ui->CldBlendTransparencyCB)}) {
        control->setEnabled(blended);
    }
    PreviewCalendarEffect();
}

void TCalendarPage::CldShowTodayCBClick_PreviewRefresh() { PreviewCalendarEffect(); }

void TCalendarPage::CldShadowDistanceEditExit()
{
    // The edit text goes straight to the model's field when the focus leaves the edit, with no
    // wait for the window's save.
    m_shadowDistance->TakeEditText(m_models.CalendarOptions.CalendarEffect.ShadowEffect.ShadowDistance);
}

void TCalendarPage::CldMarginToImageEditExit() { m_margin->TakeEditText(m_models.CalendarOptions.Margin); }

void TCalendarPage::CldReservedBottomMarginEditExit()
{
    m_bottomMargin->TakeEditText(m_models.CalendarOptions.ReservedBottomMargin);
}

void TCalendarPage::CldResetToDefaultBtnClick()
{
    if (!ConfirmResetToDefault("Are you sure to reset all calendar options to default?")) return;
    // The defaults are copied into the model at once, before the controls show them again.
    m_models.CalendarOptions.Assign(m_models.DefCalendarOptions);
    CalendarOptionsToControls();
}

void PvbAndCalPositionConfilictCheck(int proverbPosition, int calendarPosition, bool proverbRenderEnabled,
                                     bool calendarRenderEnabled)
{
    // Silent unless the positions are equal and both renders are enabled; one disabled render
    // never conflicts.
    if (proverbPosition != calendarPosition || !proverbRenderEnabled || !calendarRenderEnabled) return;
    ShowMessageDlg(platform::EBeep::Default, platform::EMsgType::Information,
                   "Position conflict between proverb and calendar.\n\nPlease choose another position.",
                   platform::EMsgButtons::Ok);
}
