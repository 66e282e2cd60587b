#include "config/ProverbOptionsTab.h"

#include "ui_ProverbOptionsTab.h"

#include "config/ListHelpers.h"
#include "engine/ProverbRender.h"
#include "model/ChangeFrequency.h"
#include "model/ProverbEffect.h"
#include "platform/Conversions.h"
#include "platform/gui/Dialogs.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

namespace {

const char kInvalidInput[] = "Invalid input, please try again.";

constexpr int kMinRectWidth = 100;
constexpr int kMaxRectWidth = 800;
constexpr int kMaxMargin = 99;
constexpr int kMaxReservedBottomMargin = 90;
constexpr int kMaxDayOfWeek = 7;
constexpr int kMaxDayOfMonth = 30;
// The preview leaves this little room under the proverb at the bottom positions.
constexpr int kPreviewReservedBottomMargin = 2;

bool InRange(int value, int low, int high) { return value >= low && value <= high; }

// Checks the button with the given id; an id below 0 leaves every button up.
void CheckGroupButton(QButtonGroup& group, int id)
{
    if (id < 0) {
        group.setExclusive(false);
        for (QAbstractButton* button : group.buttons()) button->setChecked(false);
        group.setExclusive(true);
        return;
    }
    if (QAbstractButton* button = group.button(id)) button->setChecked(true);
}

} // namespace

TProverbOptionsTab::TProverbOptionsTab(const CProverbOptions& heldOptions, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TProverbOptionsTab>()), m_heldOptions(heldOptions),
      m_orderGroup(new QButtonGroup(this)), m_positionGroup(new QButtonGroup(this)),
      m_effectGroup(new QButtonGroup(this))
{
    ui->setupUi(this);
    SetControlColor(*ui->PvbOptShadowColorPanel, clBlack);
    SetUpButtonGroups();
    SetUpNumberInputs();
    MakeSampleBitmap();
    ui->PvbOptPreviewImage->setPixmap(QPixmap::fromImage(m_proverbSampleBmp));
    ConnectHandlers();
    PvbOptChgFreqRadioButtonEnabledCheck();
    SetShadowControlsEnabled(m_effectGroup->checkedId() == 1);
}

TProverbOptionsTab::~TProverbOptionsTab() = default;

void TProverbOptionsTab::SetUpButtonGroups()
{
    m_orderGroup->addButton(ui->PvbOptChangeSequencySequentialRB, CChangeOrder::SEQUENTIAL);
    m_orderGroup->addButton(ui->PvbOptChangeSequencyRandomRB, CChangeOrder::RANDOM);

    QAbstractButton* const positions[] = {ui->PvbOptPosLTBtn, ui->PvbOptPosTCBtn, ui->PvbOptPosRTBtn,
                                          ui->PvbOptPosLCBtn, ui->PvbOptPosCBtn,  ui->PvbOptPosRCBtn,
                                          ui->PvbOptPosLBBtn, ui->PvbOptPosBCBtn, ui->PvbOptPosRBBtn};
    // A button's id is its tag, the CSquarePosition value it stands for.
    for (int tag = 0; tag < 9; ++tag) m_positionGroup->addButton(positions[tag], tag);

    m_effectGroup->addButton(ui->PvbOptEffectTypeNoneRB, 0);
    m_effectGroup->addButton(ui->PvbOptEffectTypeShadowedRB, 1);
}

// Each up-down shows only its arrows; the edit beside it shows the number.
void TProverbOptionsTab::SetUpNumberInputs()
{
    for (const TNumberInput& input : {PeriodInput(), DayInput(), ShadowDistanceInput(), RectWidthInput(),
                                      MarginInput(), BottomMarginInput()}) {
        if (auto* arrowsOnly = input.UpDown->findChild<QLineEdit*>()) arrowsOnly->hide();
        input.UpDown->installEventFilter(this);
        input.Edit->installEventFilter(this);
    }
    ui->PvbOptShadowColorPanel->installEventFilter(this);
}

void TProverbOptionsTab::ConnectHandlers()
{
    connect(m_positionGroup, &QButtonGroup::idClicked, this, [this] { PvbOptPosBtnsClick(); });
    connect(m_effectGroup, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) PvbOptEffectTypeRGClick();
    });
    for (QRadioButton* button :
         {ui->PvbOptStartupRB, ui->PvbOptPeriodicalRB, ui->PvbOptSpecifiedDayRB, ui->PvbOptSameAsImgRB}) {
        connect(button, &QRadioButton::toggled, this, [this] { PvbOptChgFreqRadioButtonEnabledCheck(); });
    }
    connect(ui->PvbOptSpecifiedDayDateUnitCB, &QComboBox::currentIndexChanged, this,
            [this] { PvbOptSpecifiedDayDateUnitCBChange(); });
    connect(ui->PvbOptAntiAliasCB, &QCheckBox::toggled, this, [this] { PvbOptEffectPreviewRefreshFromControl(); });
    connect(ui->PvbOptShowOriginCB, &QCheckBox::toggled, this, [this] { PvbOptEffectPreviewRefreshFromControl(); });
    connect(ui->PvbOptResetToDefaultBtn, &QPushButton::clicked, this, [this] { PvbOptResetToDefaultBtnClick(); });

    // Arrow clicks: every up-down shows its value in its edit; the shadow
    // distance and the margin also refresh the preview.
    const auto stepped = [this](const TNumberInput& input, bool refreshPreview) {
        connect(input.UpDown, &QSpinBox::valueChanged, this,
                [this, input, refreshPreview] { OnUpDownStepped(input, refreshPreview); });
    };
    stepped(PeriodInput(), false);
    stepped(DayInput(), false);
    stepped(ShadowDistanceInput(), true);
    stepped(RectWidthInput(), false);
    stepped(MarginInput(), true);
    stepped(BottomMarginInput(), false);
}

// A sample wallpaper: a dusk-coloured gradient of the preview's size.
void TProverbOptionsTab::MakeSampleBitmap()
{
    const QSize size = ui->PvbOptPreviewImage->size();
    m_proverbSampleBmp = QImage(size, QImage::Format_RGB32);
    QPainter painter(&m_proverbSampleBmp);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0.0, QColor(28, 44, 92));
    gradient.setColorAt(0.6, QColor(70, 96, 140));
    gradient.setColorAt(1.0, QColor(150, 110, 90));
    painter.fillRect(m_proverbSampleBmp.rect(), gradient);
}

bool TProverbOptionsTab::eventFilter(QObject* watched, QEvent* event)
{
    for (const TNumberInput& input : {PeriodInput(), DayInput(), ShadowDistanceInput(), RectWidthInput(),
                                      MarginInput(), BottomMarginInput()}) {
        if (watched == input.UpDown && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::Wheel ||
                                        event->type() == QEvent::KeyPress)) {
            TakeEditValue(input);
        }
    }
    if (event->type() == QEvent::FocusOut) {
        if (watched == ui->PvbOptPeriodicalUnitCountEdit) PvbOptPeriodicalUnitCountEditExit();
        else if (watched == ui->PvbOptSpecifiedDaySpecifiedDayEdit) PvbOptSpecifiedDaySpecifiedDayEditExit();
        else if (watched == ui->PvbOptShadowDistanceEdit) PvbOptShadowDistanceEditExit();
        else if (watched == ui->PvbOptRectWidthEdit) PvbOptRectWidthEditExit();
        else if (watched == ui->PvbOptMarginEdit) PvbOptMarginEditExit();
        else if (watched == ui->PvbOptReservedBottomMarginEdit) PvbOptReservedBottomMarginEditExit();
    }
    if (watched == ui->PvbOptShadowColorPanel && event->type() == QEvent::MouseButtonRelease &&
        ui->PvbOptShadowColorPanel->isEnabled()) {
        PvbOptShadowColorPanelClick();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- number inputs ----

TProverbOptionsTab::TNumberInput TProverbOptionsTab::PeriodInput() const
{
    return {ui->PvbOptPeriodicalUnitCountEdit, ui->PvbOptPeriodicalUnitCountUD};
}
TProverbOptionsTab::TNumberInput TProverbOptionsTab::DayInput() const
{
    return {ui->PvbOptSpecifiedDaySpecifiedDayEdit, ui->PvbOptSpecifiedDaySpecifiedDayUD};
}
TProverbOptionsTab::TNumberInput TProverbOptionsTab::ShadowDistanceInput() const
{
    return {ui->PvbOptShadowDistanceEdit, ui->PvbOptShadowDistanceUD};
}
TProverbOptionsTab::TNumberInput TProverbOptionsTab::RectWidthInput() const
{
    return {ui->PvbOptRectWidthEdit, ui->PvbOptRectWidthUD};
}
TProverbOptionsTab::TNumberInput TProverbOptionsTab::MarginInput() const
{
    return {ui->PvbOptMarginEdit, ui->PvbOptMarginUD};
}
TProverbOptionsTab::TNumberInput TProverbOptionsTab::BottomMarginInput() const
{
    return {ui->PvbOptReservedBottomMarginEdit, ui->PvbOptReservedBottomMarginUD};
}

void TProverbOptionsTab::SetPosition(const TNumberInput& input, int value)
{
    {
        const QSignalBlocker blocker(input.UpDown);
        input.UpDown->setValue(value);
    }
    input.Edit->setText(QString::number(input.UpDown->value()));
}

void TProverbOptionsTab::CheckNumberInput(const TNumberInput& input, int heldValue)
{
    int32_t value = 0;
    if (platform::TryStrToInt(input.Edit->text().toStdString(), value)) {
        SetPosition(input, value);
        return;
    }
    ShowErrorDlg(kInvalidInput);
    SetPosition(input, heldValue);
    input.Edit->setFocus();
}

void TProverbOptionsTab::TakeEditValue(const TNumberInput& input)
{
    int32_t value = 0;
    if (!platform::TryStrToInt(input.Edit->text().toStdString(), value)) return;
    const QSignalBlocker blocker(input.UpDown);
    input.UpDown->setValue(value);
}

void TProverbOptionsTab::OnUpDownStepped(const TNumberInput& input, bool refreshPreview)
{
    input.Edit->setText(QString::number(input.UpDown->value()));
    if (refreshPreview) PvbOptPreviewRefreshFromUD();
}

void TProverbOptionsTab::PvbOptPeriodicalUnitCountEditExit()
{
    CheckNumberInput(PeriodInput(), m_heldOptions.ChangeFrequency.TimePeriod.Amount);
}

void TProverbOptionsTab::PvbOptSpecifiedDaySpecifiedDayEditExit()
{
    CheckNumberInput(DayInput(), m_heldOptions.ChangeFrequency.SpecifiedDay.DayCount);
}

void TProverbOptionsTab::PvbOptShadowDistanceEditExit()
{
    CheckNumberInput(ShadowDistanceInput(), m_heldOptions.ProverbEffect.ShadowEffect.ShadowDistance);
}

void TProverbOptionsTab::PvbOptRectWidthEditExit() { CheckNumberInput(RectWidthInput(), m_heldOptions.RectWidth); }

void TProverbOptionsTab::PvbOptMarginEditExit() { CheckNumberInput(MarginInput(), m_heldOptions.Margin); }

void TProverbOptionsTab::PvbOptReservedBottomMarginEditExit()
{
    CheckNumberInput(BottomMarginInput(), m_heldOptions.ReservedBottomMargin);
}

void TProverbOptionsTab::PvbOptSpecifiedDayDateUnitCBChange()
{
    const QString unit = ui->PvbOptSpecifiedDayDateUnitCB->currentText();
    if (unit == "Week") ui->PvbOptSpecifiedDaySpecifiedDayUD->setMaximum(kMaxDayOfWeek);
    else if (unit == "Month") ui->PvbOptSpecifiedDaySpecifiedDayUD->setMaximum(kMaxDayOfMonth);
    PvbOptSpecifiedDaySpecifiedDayEditExit();
}

// ---- transfers ----

void TProverbOptionsTab::OptionsToControls(const CProverbOptions& options)
{
    CheckGroupButton(*m_orderGroup, std::min(options.ChangeOrder.value, int32_t(CChangeOrder::RANDOM)));
    if (QAbstractButton* button = m_positionGroup->button(options.Position.value)) button->setChecked(true);

    const CChangeFrequency& frequency = options.ChangeFrequency;
    switch (frequency.Type) {
    case CChangeFrequency::STARTUP: ui->PvbOptStartupRB->setChecked(true); break;
    case CChangeFrequency::PERIODICAL: ui->PvbOptPeriodicalRB->setChecked(true); break;
    case CChangeFrequency::SPECIFIEDDAY: ui->PvbOptSpecifiedDayRB->setChecked(true); break;
    default: ui->PvbOptSameAsImgRB->setChecked(true); break;
    }
    SetPosition(PeriodInput(), frequency.TimePeriod.Amount);
    const int32_t periodUnit = frequency.TimePeriod.Unit.value;
    ui->PvbOptPeriodicalDateUnitCB->setCurrentText(periodUnit == CTimeUnit::WEEK    ? "Week"
                                                   : periodUnit == CTimeUnit::MONTH ? "Month"
                                                                                    : "Day");
    {
        const QSignalBlocker blocker(ui->PvbOptSpecifiedDayDateUnitCB);
        ui->PvbOptSpecifiedDayDateUnitCB->setCurrentText(frequency.SpecifiedDay.Unit.value == CTimeUnit::MONTH ? "Month"
                                                                                                           : "Week");
    }
    PvbOptSpecifiedDayDateUnitCBChange();
    SetPosition(DayInput(), frequency.SpecifiedDay.DayCount);

    CheckGroupButton(*m_effectGroup, options.ProverbEffect.Type != CProverbEffect::NONE ? 1 : 0);
    SetPosition(ShadowDistanceInput(), options.ProverbEffect.ShadowEffect.ShadowDistance);
    SetControlColor(*ui->PvbOptShadowColorPanel, options.ProverbEffect.ShadowEffect.ShadowColor);

    SetPosition(RectWidthInput(), options.RectWidth);
    SetPosition(MarginInput(), options.Margin);
    SetPosition(BottomMarginInput(), options.ReservedBottomMargin);

    ui->PvbOptShowOriginCB->setChecked(options.ShowOrigin);
    ui->PvbOptAntiAliasCB->setChecked(options.AntiAlias);
}

void TProverbOptionsTab::ControlsToOptions(CProverbOptions& options) const
{
    options.ChangeOrder.value = m_orderGroup->checkedId();
    const int position = PositionFromButtons();
    if (position >= 0) options.Position.value = position;

    CChangeFrequency frequency;
    if (ui->PvbOptStartupRB->isChecked()) frequency.Type = CChangeFrequency::STARTUP;
    else if (ui->PvbOptPeriodicalRB->isChecked()) frequency.Type = CChangeFrequency::PERIODICAL;
    else if (ui->PvbOptSpecifiedDayRB->isChecked()) frequency.Type = CChangeFrequency::SPECIFIEDDAY;
    else if (ui->PvbOptSameAsImgRB->isChecked()) frequency.Type = CChangeFrequency::SAMEASIMAGE;
    frequency.TimePeriod.Amount = ui->PvbOptPeriodicalUnitCountUD->value();
    const QString periodUnit = ui->PvbOptPeriodicalDateUnitCB->currentText();
    frequency.TimePeriod.Unit.value = periodUnit == "Week"    ? CTimeUnit::WEEK
                                      : periodUnit == "Month" ? CTimeUnit::MONTH
                                                              : CTimeUnit::DAY;
    frequency.SpecifiedDay.Unit.value =
        ui->PvbOptSpecifiedDayDateUnitCB->currentText() == "Month" ? CTimeUnit::MONTH : CTimeUnit::WEEK;
    frequency.SpecifiedDay.DayCount = ui->PvbOptSpecifiedDaySpecifiedDayUD->value();
    options.ChangeFrequency.Assign(frequency);

    CProverbEffect effect;
    effect.Type = EffectTypeFromControls(effect.Type);
    effect.ShadowEffect.ShadowDistance = ui->PvbOptShadowDistanceUD->value();
    effect.ShadowEffect.ShadowColor = ControlColor(*ui->PvbOptShadowColorPanel);
    options.ProverbEffect.Assign(effect);

    const int rectWidth = ui->PvbOptRectWidthUD->value();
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
    const int position = PositionFromButtons();
    if (position >= 0) options.Position.value = position;
    options.ProverbEffect.Type = EffectTypeFromControls(options.ProverbEffect.Type);
    options.ProverbEffect.ShadowEffect.ShadowDistance = ui->PvbOptShadowDistanceUD->value();
    options.ProverbEffect.ShadowEffect.ShadowColor = ControlColor(*ui->PvbOptShadowColorPanel);
    // The sample is wrapped to the preview's width, not to the rectangle input.
    const int previewWidth = ui->PvbOptPreviewImage->width();
    if (InRange(previewWidth, kMinRectWidth, kMaxRectWidth)) options.RectWidth = previewWidth;
    const int margin = ui->PvbOptMarginUD->value();
    if (InRange(margin, 0, kMaxMargin)) options.Margin = margin;
    options.ReservedBottomMargin = kPreviewReservedBottomMargin;
    options.ShowOrigin = ui->PvbOptShowOriginCB->isChecked();
    options.AntiAlias = ui->PvbOptAntiAliasCB->isChecked();
}

void TProverbOptionsTab::DrawPreview(const CProverbRec& proverb, const CProverbOptions& options)
{
    m_proverbPreviewBmp = m_proverbSampleBmp.copy();
    RenderProverbToBitmap(m_proverbPreviewBmp, proverb, options);
    ui->PvbOptPreviewImage->setPixmap(QPixmap::fromImage(m_proverbPreviewBmp));
}

int TProverbOptionsTab::PositionFromButtons() const
{
    for (int tag = 0; tag < 9; ++tag) {
        if (m_positionGroup->button(tag)->isChecked()) return tag;
    }
    return -1;
}

int TProverbOptionsTab::EffectTypeFromControls(int defaultType) const
{
    switch (m_effectGroup->checkedId()) {
    case 0: return CProverbEffect::NONE;
    case 1: return CProverbEffect::SHADOW;
    default: return defaultType;
    }
}

// ---- handlers ----

void TProverbOptionsTab::PvbOptPosBtnsClick()
{
    emit PositionChosen();
    emit PreviewWanted();
}

void TProverbOptionsTab::PvbOptEffectTypeRGClick()
{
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
    if (ChooseControlColor(*ui->PvbOptShadowColorPanel)) emit PreviewWanted();
}

void TProverbOptionsTab::PvbOptEffectPreviewRefreshFromControl() { emit PreviewWanted(); }

void TProverbOptionsTab::PvbOptPreviewRefreshFromUD() { emit PreviewWanted(); }

void TProverbOptionsTab::PvbOptResetToDefaultBtnClick()
{
    platform::IDialogs& dialogs = platform::Dialogs();
    dialogs.Beep(platform::EBeep::Default);
    if (dialogs.MessageBox(platform::EMsgType::Confirmation, "", "Are you sure to reset all proverb options to default?",
                           platform::EMsgButtons::YesCancel) == platform::EMsgResult::Yes) {
        emit ResetToDefaultConfirmed();
    }
}
