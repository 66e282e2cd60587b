/*
 * Keeps the proverb options in three button groups (order, position, effect) and six number
 * inputs, each an edit paired with a spin box. OptionsToControls fills the controls, blocking
 * signals where a change made from code must not count as a click. ControlsToOptions reads them
 * back, keeping the old value when no position is down or a size is out of range.
 * ControlsToPreviewOptions reads the narrower set the preview needs. The handlers never draw: they
 * emit PositionChosen, PreviewWanted or ResetToDefaultConfirmed, and the page answers by calling
 * DrawPreview.
 */
#include "config/ProverbOptionsTab.h"

#include "ui_ProverbOptionsTab.h"

#include "config/ControlEvents.h"
#include "config/ListHelpers.h"
#include "config/UpDownEdit.h"
#include "engine/ProverbRender.h"
#include "model/ChangeFrequency.h"
#include "model/ProverbEffect.h"
#include "platform/gui/DesktopPixels.h"
#include "platform/gui/Dialogs.h"

#include <QButtonGroup>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

namespace {

// ControlsToOptions only takes a rectangle width inside this inclusive range; outside it the
// option keeps its value.
constexpr int kMinRectWidth = 100;
constexpr int kMaxRectWidth = 800;
// Margins are taken only from 0 up to these maxima; a larger value leaves the option as it was.
constexpr int kMaxMargin = 99;
constexpr int kMaxReservedBottomMargin = 90;
// Highest day the specified-day spin box allows under the Week and Month units.
constexpr int kMaxDayOfWeek = 7;
constexpr int kMaxDayOfMonth = 30;
// The preview leaves this little room under the proverb at the bottom positions.
constexpr int kPreviewReservedBottomMargin = 2;

// Inclusive at both ends: InRange(100, 100, 800) and InRange(800, 100, 800) are true, InRange(801,
// 100, 800) is false.
bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// Checks the button with the given id; an id below 0 leaves every button up.
void CheckGroupButton(QButtonGroup& group, int id)
{
    // An exclusive QButtonGroup will not let its checked button be unchecked, so exclusivity is
    // dropped while every button is cleared.
    if (id < 0) {
        group.setExclusive(false);
        for (QAbstractButton* button : group.buttons()) button->setChecked(false);
        group.setExclusive(true);
        return;
    }
    // An id with no button in the group leaves the group as it was.
    if (QAbstractButton* button = group.button(id)) button->setChecked(true);
}

} // namespace

TProverbOptionsTab::TProverbOptionsTab(const CProverbOptions& heldOptions, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TProverbOptionsTab>()), m_heldOptions(heldOptions),
      m_orderGroup(new QButtonGroup(this)), m_positionGroup(new QButtonGroup(this)),
      m_effectGroup(new QButtonGroup(this))
{
    // Must run first: the groups, inputs and sample picture below all use widgets that setupUi
    // creates.
    ui->setupUi(this);
    SetControlColor(*ui->PvbOptShadowColorPanel, clBlack);
    SetUpButtonGroups();
    SetUpNumberInputs();
    // The bare sample picture is shown until the first preview replaces it.
    MakeSampleBitmap();
    ui->PvbOptPreviewImage->setPixmap(QPixmap::fromImage(m_proverbSampleBmp));
    ConnectHandlers();
    // The toggled handlers only run on changes, so the enabled state is set once here from the
    // designed check states.
    PvbOptChgFreqRadioButtonEnabledCheck();
    SetShadowControlsEnabled(m_effectGroup->checkedId() == 1);
}

TProverbOptionsTab::~TProverbOptionsTab() = default;

void TProverbOptionsTab::SetUpButtonGroups()
{
    // The ids are CChangeOrder values, so checkedId() can be stored in the options unchanged.
    m_orderGroup->addButton(ui->PvbOptChangeSequencySequentialRB, CChangeOrder::SEQUENTIAL);
    m_orderGroup->addButton(ui->PvbOptChangeSequencyRandomRB, CChangeOrder::RANDOM);

    QAbstractButton* const positions[] = {ui->PvbOptPosLTBtn, ui->PvbOptPosTCBtn, ui->PvbOptPosRTBtn,
                                          ui->PvbOptPosLCBtn, ui->PvbOptPosCBtn,  ui->PvbOptPosRCBtn,
                                          ui->PvbOptPosLBBtn, ui->PvbOptPosBCBtn, ui->PvbOptPosRBBtn};
    // A button's id is its tag, the CSquarePosition value it stands for.
    for (int tag = 0; tag < 9; ++tag) m_positionGroup->addButton(positions[tag], tag);

    // These ids are not CProverbEffect values; EffectTypeFromControls maps 0 and 1 to NONE and
    // SHADOW.
    m_effectGroup->addButton(ui->PvbOptEffectTypeNoneRB, 0);
    m_effectGroup->addButton(ui->PvbOptEffectTypeShadowedRB, 1);
}

void TProverbOptionsTab::SetUpNumberInputs()
{
    // The spin box is kept beside its CUpDownEdit so SetPosition and TakeEditText can block its
    // signals.
    const auto make = [](QLineEdit* edit, QSpinBox* upDown) {
        return TNumberInput{new CUpDownEdit(*edit, *upDown), upDown};
    };
    m_periodAmount = make(ui->PvbOptPeriodicalUnitCountEdit, ui->PvbOptPeriodicalUnitCountUD);
    m_dayNumber = make(ui->PvbOptSpecifiedDaySpecifiedDayEdit, ui->PvbOptSpecifiedDaySpecifiedDayUD);
    m_shadowDistance = make(ui->PvbOptShadowDistanceEdit, ui->PvbOptShadowDistanceUD);
    m_rectWidth = make(ui->PvbOptRectWidthEdit, ui->PvbOptRectWidthUD);
    m_margin = make(ui->PvbOptMarginEdit, ui->PvbOptMarginUD);
    m_bottomMargin = make(ui->PvbOptReservedBottomMarginEdit, ui->PvbOptReservedBottomMarginUD);
}

void TProverbOptionsTab::ConnectHandlers()
{
    OnChecked(*m_positionGroup, [this] { PvbOptPosBtnsClick(); });
    OnChecked(*m_effectGroup, [this] { PvbOptEffectTypeRGClick(); });
    // toggled fires for the radio going up as well as the one going down, so a switch runs the
    // check twice with the same result.
    for (QRadioButton* button :
         {ui->PvbOptStartupRB, ui->PvbOptPeriodicalRB, ui->PvbOptSpecifiedDayRB, ui->PvbOptSameAsImgRB}) {
        connect(button, &QRadioButton::toggled, this, [this] { PvbOptChgFreqRadioButtonEnabledCheck(); });
    }
    connect(ui->PvbOptSpecifiedDayDateUnitCB, &QComboBox::currentIndexChanged, this,
            [this] { PvbOptSpecifiedDayDateUnitCBChange(); });
    connect(ui->PvbOptAntiAliasCB, &QCheckBox::toggled, this, [this] { PvbOptEffectPreviewRefreshFromControl(); });
    connect(ui->PvbOptShowOriginCB, &QCheckBox::toggled, this, [this] { PvbOptEffectPreviewRefreshFromControl(); });
    connect(ui->PvbOptResetToDefaultBtn, &QPushButton::clicked, this, [this] { PvbOptResetToDefaultBtnClick(); });
    connect(ui->PvbOptShadowColorPanel, &CColorPanel::clicked, this, [this] { PvbOptShadowColorPanelClick(); });

    // Typed numbers are checked when the edit loses focus, not on each keystroke.
    OnFocusLeave(*ui->PvbOptPeriodicalUnitCountEdit, [this] { PvbOptPeriodicalUnitCountEditExit(); });
    OnFocusLeave(*ui->PvbOptSpecifiedDaySpecifiedDayEdit, [this] { PvbOptSpecifiedDaySpecifiedDayEditExit(); });
    OnFocusLeave(*ui->PvbOptShadowDistanceEdit, [this] { PvbOptShadowDistanceEditExit(); });
    OnFocusLeave(*ui->PvbOptRectWidthEdit, [this] { PvbOptRectWidthEditExit(); });
    OnFocusLeave(*ui->PvbOptMarginEdit, [this] { PvbOptMarginEditExit(); });
    OnFocusLeave(*ui->PvbOptReservedBottomMarginEdit, [this] { PvbOptReservedBottomMarginEditExit(); });
    // Arrow clicks on these two redraw the preview.
    connect(ui->PvbOptShadowDistanceUD, &QSpinBox::valueChanged, this, [this] { PvbOptPreviewRefreshFromUD(); });
    // Only the distance and margin arrows redraw: the preview takes its rectangle from its own
    // width and a fixed bottom margin, so the other arrows would not change it.
    connect(ui->PvbOptMarginUD, &QSpinBox::valueChanged, this, [this] { PvbOptPreviewRefreshFromUD(); });
}

// A sample wallpaper: a dusk-coloured gradient of the preview's size, in the
// screen's own pixels.
void TProverbOptionsTab::MakeSampleBitmap()
{
    // The image is made in device pixels, so a 200x150 label at ratio 2 gives a 400x300 image;
    // setting the ratio at the end makes it show at 200x150 logical size.
    const qreal ratio = ui->PvbOptPreviewImage->devicePixelRatioF();
    const QSize size = ui->PvbOptPreviewImage->size() * ratio;
    m_proverbSampleBmp = QImage(size, QImage::Format_RGB32);
    QPainter painter(&m_proverbSampleBmp);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0.0, QColor(28, 44, 92));
    gradient.setColorAt(0.6, QColor(70, 96, 140));
    gradient.setColorAt(1.0, QColor(150, 110, 90));
    painter.fillRect(m_proverbSampleBmp.rect(), gradient);
    // Painting is finished before the image's pixel ratio is changed.
    painter.end();
    m_proverbSampleBmp.setDevicePixelRatio(ratio);
}

// ---- number inputs ----

void TProverbOptionsTab::SetPosition(const TNumberInput& number, int value)
{
    // Blocks the spin box's valueChanged for this scope so setting a value from code does not emit
    // PreviewWanted through the arrow connections.
    const QSignalBlocker quiet(number.UpDown);
    number.Input->SetPosition(value);
}

void TProverbOptionsTab::TakeEditText(const TNumberInput& number, int heldValue)
{
    // Signals are blocked here too, since taking the text may put heldValue back into the spin
    // box.
    const QSignalBlocker quiet(number.UpDown);
    number.Input->TakeEditText(heldValue);
}

void TProverbOptionsTab::PvbOptPeriodicalUnitCountEditExit()
{
    // The held value is what the input falls back to when its text is no number.
    TakeEditText(m_periodAmount, m_heldOptions.ChangeFrequency.TimePeriod.Amount);
}

void TProverbOptionsTab::PvbOptSpecifiedDaySpecifiedDayEditExit()
{
    TakeEditText(m_dayNumber, m_heldOptions.ChangeFrequency.SpecifiedDay.DayCount);
}

void TProverbOptionsTab::PvbOptShadowDistanceEditExit()
{
    TakeEditText(m_shadowDistance, m_heldOptions.ProverbEffect.ShadowEffect.ShadowDistance);
}

void TProverbOptionsTab::PvbOptRectWidthEditExit() { TakeEditText(m_rectWidth, m_heldOptions.RectWidth); }

void TProverbOptionsTab::PvbOptMarginEditExit() { TakeEditText(m_margin, m_heldOptions.Margin); }

void TProverbOptionsTab::PvbOptReservedBottomMarginEditExit()
{
    TakeEditText(m_bottomMargin, m_heldOptions.ReservedBottomMargin);
}

void TProverbOptionsTab::PvbOptSpecifiedDayDateUnitCBChange()
{
    // Matches on the shown text; any unit other than Week or Month leaves the maximum unchanged.
    const QString unit = ui->PvbOptSpecifiedDayDateUnitCB->currentText();
    if (unit == "Week") ui->PvbOptSpecifiedDaySpecifiedDayUD->setMaximum(kMaxDayOfWeek);
    else if (unit == "Month") ui->PvbOptSpecifiedDaySpecifiedDayUD->setMaximum(kMaxDayOfMonth);
    // QSpinBox clamps its value to a lowered maximum, e.g. 20 becomes 7 on switching from Month to
    // Week, so the day edit's text is taken again under the new limit.
    PvbOptSpecifiedDaySpecifiedDayEditExit();
}

// ---- transfers ----

void TProverbOptionsTab::OptionsToControls(const CProverbOptions& options)
{
    // An order above RANDOM shows as RANDOM; a negative one leaves both order buttons up.
    CheckGroupButton(*m_orderGroup, std::min(options.ChangeOrder.value, int32_t(CChangeOrder::RANDOM)));
    // A position with no button, outside 0 to 8, leaves the current button down; signals are
    // blocked so loading is not taken as a position click.
    if (QAbstractButton* button = m_positionGroup->button(options.Position.value)) {
        const QSignalBlocker quiet(m_positionGroup);
        button->setChecked(true);
    }

    const CChangeFrequency& frequency = options.ChangeFrequency;
    // Any type not named here shows as "same as image".
    switch (frequency.Type) {
    case CChangeFrequency::STARTUP: ui->PvbOptStartupRB->setChecked(true); break;
    case CChangeFrequency::PERIODICAL: ui->PvbOptPeriodicalRB->setChecked(true); break;
    case CChangeFrequency::SPECIFIEDDAY: ui->PvbOptSpecifiedDayRB->setChecked(true); break;
    default: ui->PvbOptSameAsImgRB->setChecked(true); break;
    }
    SetPosition(m_periodAmount, frequency.TimePeriod.Amount);
    const int32_t periodUnit = frequency.TimePeriod.Unit.value;
    // Any unit other than WEEK or MONTH shows as Day.
    ui->PvbOptPeriodicalDateUnitCB->setCurrentText(periodUnit == CTimeUnit::WEEK    ? "Week"
                                                   : periodUnit == CTimeUnit::MONTH ? "Month"
                                                                                    : "Day");
    {
        // Blocked so the change handler does not run here; it is called explicitly below, so the
        // day maximum is set even when the text does not change.
        const QSignalBlocker blocker(ui->PvbOptSpecifiedDayDateUnitCB);
        ui->PvbOptSpecifiedDayDateUnitCB->setCurrentText(frequency.SpecifiedDay.Unit.value == CTimeUnit::MONTH ? "Month"
                                                                                                           : "Week");
    }
    PvbOptSpecifiedDayDateUnitCBChange();
    // The day is set only after the maximum for its unit, so a Month day such as 20 is not clamped
    // to the Week limit of 7.
    SetPosition(m_dayNumber, frequency.SpecifiedDay.DayCount);

    // Every effect type other than NONE shows as shadowed.
    CheckGroupButton(*m_effectGroup, options.ProverbEffect.Type != CProverbEffect::NONE ? 1 : 0);
    SetPosition(m_shadowDistance, options.ProverbEffect.ShadowEffect.ShadowDistance);
    SetControlColor(*ui->PvbOptShadowColorPanel, options.ProverbEffect.ShadowEffect.ShadowColor);

    SetPosition(m_rectWidth, options.RectWidth);
    SetPosition(m_margin, options.Margin);
    SetPosition(m_bottomMargin, options.ReservedBottomMargin);

    ui->PvbOptShowOriginCB->setChecked(options.ShowOrigin);
    ui->PvbOptAntiAliasCB->setChecked(options.AntiAlias);
}

void TProverbOptionsTab::ControlsToOptions(CProverbOptions& options) const
{
    options.ChangeOrder.value = m_orderGroup->checkedId();
    const int position = PositionFromButtons();
    // With no position button down, the stored position is kept.
    if (position >= 0) options.Position.value = position;

    // Starts from a fresh frequency, so a Type no radio sets keeps its default-constructed value.
    CChangeFrequency frequency;
    if (ui->PvbOptStartupRB->isChecked()) frequency.Type = CChangeFrequency::STARTUP;
    else if (ui->PvbOptPeriodicalRB->isChecked()) frequency.Type = CChangeFrequency::PERIODICAL;
    else if (ui->PvbOptSpecifiedDayRB->isChecked()) frequency.Type = CChangeFrequency::SPECIFIEDDAY;
    else if (ui->PvbOptSameAsImgRB->isChecked()) frequency.Type = CChangeFrequency::SAMEASIMAGE;
    frequency.TimePeriod.Amount = ui->PvbOptPeriodicalUnitCountUD->value();
    const QString periodUnit = ui->PvbOptPeriodicalDateUnitCB->currentText();
    // The reverse of the text mapping in OptionsToControls: any text other than Week or Month
    // reads as DAY.
    frequency.TimePeriod.Unit.value = periodUnit == "Week"    ? CTimeUnit::WEEK
                                      : periodUnit == "Month" ? CTimeUnit::MONTH
                                                              : CTimeUnit::DAY;
    frequency.SpecifiedDay.Unit.value =
        ui->PvbOptSpecifiedDayDateUnitCB->currentText() == "Month" ? CTimeUnit::MONTH : CTimeUnit::WEEK;
    frequency.SpecifiedDay.DayCount = ui->PvbOptSpecifiedDaySpecifiedDayUD->value();
    options.ChangeFrequency.Assign(frequency);

    CProverbEffect effect;
    // Passing the fresh effect's own type means that with no effect button down the default type
    // is kept.
    effect.Type = EffectTypeFromControls(effect.Type);
    effect.ShadowEffect.ShadowDistance = ui->PvbOptShadowDistanceUD->value();
    effect.ShadowEffect.ShadowColor = ControlColor(*ui->PvbOptShadowColorPanel);
    options.ProverbEffect.Assign(effect);

    const int rectWidth = ui->PvbOptRectWidthUD->value();
    // An out-of-range width, e.g. 850, leaves options.RectWidth unchanged.
    if (InRange(rectWidth, kMinRectWidth, kMaxRectWidth)) options.RectWidth = rectWidth;
    const int margin = ui->PvbOptMarginUD->value();
    if (InRange(margin, 0, kMaxMargin)) options.Margin = margin;
    const int bottomMargin = ui->PvbOptReservedBottomMarginUD->value();
    if (InRange(bottomMargin, 0, kMaxReservedBottomMargin)) options.ReservedBottomMargin = bottomMargin;

    options.ShowOrigin = ui->PvbOptShowOriginCB->isChecked();
    options.AntiAlias = ui->PvbOptAntiAliasCB->isChecked();
}

void TProverbOptionsTab::ControlsToPreviewOptions(CProverbOptions& options) const
{
    // Only what affects the drawing is read; order and frequency in options are left untouched.
    const int position = PositionFromButtons();
    if (position >= 0) options.Position.value = position;
    options.ProverbEffect.Type = EffectTypeFromControls(options.ProverbEffect.Type);
    options.ProverbEffect.ShadowEffect.ShadowDistance = ui->PvbOptShadowDistanceUD->value();
    options.ProverbEffect.ShadowEffect.ShadowColor = ControlColor(*ui->PvbOptShadowColorPanel);
    // The sample is wrapped to the preview's width, not to the rectangle input.
    const int previewWidth = ui->PvbOptPreviewImage->width();
    // A preview narrower than 100 or wider than 800 pixels leaves RectWidth as passed in.
    if (InRange(previewWidth, kMinRectWidth, kMaxRectWidth)) options.RectWidth = previewWidth;
    const int margin = ui->PvbOptMarginUD->value();
    if (InRange(margin, 0, kMaxMargin)) options.Margin = margin;
    options.ReservedBottomMargin = kPreviewReservedBottomMargin;
    options.ShowOrigin = ui->PvbOptShowOriginCB->isChecked();
    options.AntiAlias = ui->PvbOptAntiAliasCB->isChecked();
}

void TProverbOptionsTab::DrawPreview(const CProverbRec& proverb, const CProverbOptions& options)
{
    // Drawing onto a copy keeps the sample clean, so each preview starts from the bare picture.
    m_proverbPreviewBmp = m_proverbSampleBmp.copy();
    RenderProverbToBitmap(m_proverbPreviewBmp, proverb, options, platform::DesktopTextScale());
    ui->PvbOptPreviewImage->setPixmap(QPixmap::fromImage(m_proverbPreviewBmp));
}

int TProverbOptionsTab::PositionFromButtons() const
{
    for (int tag = 0; tag < 9; ++tag) {
        // Relies on SetUpButtonGroups having added a button for each of the nine tags.
        if (m_positionGroup->button(tag)->isChecked()) return tag;
    }
    return -1;
}

int TProverbOptionsTab::EffectTypeFromControls(int defaultType) const
{
    // checkedId() is -1 when neither effect button is down, which falls to the default.
    switch (m_effectGroup->checkedId()) {
    case 0: return CProverbEffect::NONE;
    case 1: return CProverbEffect::SHADOW;
    default: return defaultType;
    }
}

// ---- handlers ----

void TProverbOptionsTab::PvbOptPosBtnsClick()
{
    // PositionChosen goes first so the page can check the position against the calendar's before
    // the preview is redrawn.
    emit PositionChosen();
    emit PreviewWanted();
}

void TProverbOptionsTab::PvbOptEffectTypeRGClick()
{
    // The distance and colour controls are usable only while the shadowed effect is chosen.
    SetShadowControlsEnabled(m_effectGroup->checkedId() == 1);
    emit PreviewWanted();
}

void TProverbOptionsTab::SetShadowControlsEnabled(bool enabled)
{
    for (QWidget* control : {static_cast<QWidget*>(ui->PvbOptShadowDistanceLabel),
                             static_cast<QWidget*>(ui->PvbOptShadowDistanceEdit),
                             static_cast<QWidget*>(ui->PvbOptShadowDistanceUD),
                             static_cast<QWidget*>(ui->PvbOptShadowColorLeftLabel),
                             static_cast<QWidget*>(ui->PvbOptShadowColorPanel)}) {
        control->setEnabled(enabled);
    }
}

void TProverbOptionsTab::PvbOptChgFreqRadioButtonEnabledCheck()
{
    // Each frequency's inputs are enabled only while its own radio button is checked.
    const bool periodical = ui->PvbOptPeriodicalRB->isChecked();
    ui->PvbOptPeriodicalUnitCountEdit->setEnabled(periodical);
    ui->PvbOptPeriodicalUnitCountUD->setEnabled(periodical);
    ui->PvbOptPeriodicalDateUnitCB->setEnabled(periodical);
    const bool specifiedDay = ui->PvbOptSpecifiedDayRB->isChecked();
    ui->PvbOptSpecifiedDayDateUnitCB->setEnabled(specifiedDay);
    ui->PvbOptSpecifiedDaySpecifiedDayEdit->setEnabled(specifiedDay);
    ui->PvbOptSpecifiedDaySpecifiedDayUD->setEnabled(specifiedDay);
}

void TProverbOptionsTab::PvbOptShadowColorPanelClick()
{
    // The preview is asked for only when a colour was actually chosen, not when the dialog was
    // cancelled.
    if (ChooseControlColor(*ui->PvbOptShadowColorPanel)) emit PreviewWanted();
}

void TProverbOptionsTab::PvbOptEffectPreviewRefreshFromControl() { emit PreviewWanted(); }

void TProverbOptionsTab::PvbOptPreviewRefreshFromUD() { emit PreviewWanted(); }

void TProverbOptionsTab::PvbOptResetToDefaultBtnClick()
{
    // The reset itself is left to whoever handles ResetToDefaultConfirmed; this only confirms with
    // the user.
    if (ConfirmResetToDefault("Are you sure to reset all proverb options to default?")) emit ResetToDefaultConfirmed();
}
