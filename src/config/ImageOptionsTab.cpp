/*
 * Runs the image-options tab: the change frequency and order, the default image folder, the glass
 * pane with its alpha, and the grey-scale effect. OptionsToControls fills the controls from a
 * CImageOptions, and ControlsToOptions reads them back. Between those calls, the handlers wired in
 * ConnectHandlers keep the enabled states and previews current. Two generated samples serve as the
 * backgrounds of the previews, and m_glassPaneBmp keeps the pane last loaded between previews.
 */
#include "config/ImageOptionsTab.h"

#include "ui_ImageOptionsTab.h"

#include "config/ControlEvents.h"
#include "config/ListHelpers.h"
#include "config/SettingsFrame.h"
#include "config/SettingsModels.h"
#include "config/UpDownEdit.h"
#include "engine/Functions.h"
#include "engine/pictures/GraphUtils.h"
#include "model/ImageOptions.h"
#include "model/PrjEnv.h"
#include "platform/Conversions.h"
#include "platform/gui/Dialogs.h"

#include <QButtonGroup>
#include <QColor>
#include <QDir>
#include <QFileInfo>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

namespace {

// The entry for no pane. ControlsToOptions stores it when the combo text is empty, and
// PreviewGlassPane treats it as no pane.
const char kNoGlassPane[] = "(None)";
const char kResetQuestion[] = "Are you sure to reset all image options to default?";
const char kBrowseCaption[] = "Browse for image folder.";

// The samples the previews draw on: a landscape of sky and meadow under the
// glass pane, a band of hues for the grey scale.
QImage MakeGlassPaneSample()
{
    // 200 by 150: a sky gradient over the top 90 rows, a meadow over the last 60, and a sun disc
    // near the top right.
    QImage image(200, 150, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 90);
    sky.setColorAt(0, QColor(40, 110, 200));
    sky.setColorAt(1, QColor(190, 225, 250));
    painter.fillRect(0, 0, 200, 90, sky);
    QLinearGradient meadow(0, 90, 0, 150);
    meadow.setColorAt(0, QColor(110, 180, 60));
    meadow.setColorAt(1, QColor(40, 100, 30));
    painter.fillRect(0, 90, 200, 60, meadow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(250, 220, 80));
    painter.drawEllipse(140, 18, 32, 32);
    return image;
}

QImage MakeGrayScaleSample()
{
    QImage image(96, 72, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient hues(0, 0, 96, 0);
    // Seven stops at hues 0, 60, 120 and so on up to 360, so the band starts and ends red. Step 6
    // gives 360 % 360 = 0.
    for (int step = 0; step <= 6; ++step) hues.setColorAt(step / 6.0, QColor::fromHsv((step * 60) % 360, 220, 240));
    painter.fillRect(image.rect(), hues);
    // A darkening overlay runs from transparent at the top to black at alpha 140 at the bottom, so
    // the preview also shows a range of brightness.
    QLinearGradient shade(0, 0, 0, 72);
    shade.setColorAt(0, QColor(255, 255, 255, 0));
    shade.setColorAt(1, QColor(0, 0, 0, 140));
    painter.fillRect(image.rect(), shade);
    return image;
}

// Any unit other than week or month shows as Day. PeriodUnitOfText maps unknown text back to DAY
// the same way.
const char* PeriodUnitText(int32_t unit)
{
    switch (unit) {
    case CTimeUnit::WEEK: return "Week";
    case CTimeUnit::MONTH: return "Month";
    default: return "Day";
    }
}

int32_t PeriodUnitOfText(const QString& text)
{
    if (text == "Week") return CTimeUnit::WEEK;
    if (text == "Month") return CTimeUnit::MONTH;
    return CTimeUnit::DAY;
}

void SelectComboText(QComboBox& combo, const char* text)
{
    // Text that is not in the combo leaves the current selection unchanged.
    const int index = combo.findText(text, Qt::MatchExactly);
    if (index >= 0) combo.setCurrentIndex(index);
}

void ShowPicture(QLabel& label, const QImage& picture)
{
    if (picture.isNull()) label.clear();
    else label.setPixmap(QPixmap::fromImage(picture));
}

} // namespace

TImageOptionsTab::TImageOptionsTab(CSettingsModels& models, const CPrjEnv& prjEnv, QWidget* parent)
    : QWidget(parent), m_ui(std::make_unique<Ui::TImageOptionsTab>()), m_models(models), m_prjEnv(prjEnv),
      m_glassPaneSampleBmp(MakeGlassPaneSample()), m_grayScaleSampleBmp(MakeGrayScaleSample())
{
    m_ui->setupUi(this);
    // Pairs each number edit with its up-down control. Values go in through SetPosition and come
    // out through Position and TakeEditText.
    m_periodAmount = new CUpDownEdit(*m_ui->ImgOptPeriodicalUnitCountEdit, *m_ui->ImgOptPeriodicalUnitCountUD);
    m_specifiedDay =
        new CUpDownEdit(*m_ui->ImgOptSpecifiedDaySpecifiedDayEdit, *m_ui->ImgOptSpecifiedDaySpecifiedDayUD);
    // The group makes the two order buttons exclusive, with the CChangeOrder values as their ids.
    // It is parented to the tab, so Qt deletes it along with the tab.
    auto* orderGroup = new QButtonGroup(this);
    orderGroup->addButton(m_ui->ImgOptChgOdrSequentialRB, CChangeOrder::SEQUENTIAL);
    orderGroup->addButton(m_ui->ImgOptChgOdrRandomRB, CChangeOrder::RANDOM);
    // The bare samples show until any options are loaded.
    ShowPicture(*m_ui->ImgOptGlassPanePreviewImage, m_glassPaneSampleBmp);
    ShowPicture(*m_ui->ImgOptImageEffectsPreviewImage, m_grayScaleSampleBmp);
    ConnectHandlers();
}

// The controls outlive this part of the object: their signals must not reach
// the handlers any more.
TImageOptionsTab::~TImageOptionsTab()
{
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

void TImageOptionsTab::ConnectHandlers()
{
    Ui::TImageOptionsTab& ui = *m_ui;
    // All three buttons share one handler. toggled fires for the button switched off as well as
    // the one switched on, and the handler simply re-reads which button is checked.
    for (QRadioButton* button : {ui.ImgOptStartupRB, ui.ImgOptPeriodicalRB, ui.ImgOptSpecifiedDayRB})
        connect(button, &QRadioButton::toggled, this, [this] { ImgOptChgFreqRBsClick(); });
    OnFocusLeave(*ui.ImgOptPeriodicalUnitCountEdit, [this] { ImgOptPeriodicalUnitCountEditExit(); });
    OnFocusLeave(*ui.ImgOptSpecifiedDaySpecifiedDayEdit, [this] { ImgOptSpecifiedDaySpecifiedDayEditExit(); });
    // activated fires only on a user's choice, not on setCurrentIndex from code. That is why
    // OptionsToControls and StepGlassPane call these handlers themselves.
    connect(ui.ImgOptSpecifiedDayDateUnitCB, qOverload<int>(&QComboBox::activated), this,
            [this] { ImgOptSpecifiedDayDateUnitCBChange(); });
    connect(ui.ImgOptGlassPaneCB, qOverload<int>(&QComboBox::activated), this, [this] { ImgOptGlassPaneCBChange(); });
    connect(ui.ImgOptGlassPanePreviousBtn, &QToolButton::clicked, this, [this] { ImgOptGlassPanePreviousBtnClick(); });
    connect(ui.ImgOptGlassPaneNextBtn, &QToolButton::clicked, this, [this] { ImgOptGlassPaneNextBtnClick(); });
    connect(ui.ImgOptAlphaTB, &QSlider::valueChanged, this, [this] { ImgOptAlphaTBChange(); });
    connect(ui.ImgOptGrayScaleCB, &QCheckBox::toggled, this, [this] { ImgOptImageEffectsCBClick(); });
    connect(ui.ImgOptBrowseDefaultImageFolderBtn, &QToolButton::clicked, this,
            [this] { ImgOptBrowseDefaultImageFolderBtnClick(); });
    connect(ui.ImgOptResetToDefaultBtn, &QPushButton::clicked, this, [this] { ImgOptResetToDefaultBtnClick(); });
}

void TImageOptionsTab::OptionsToControls(const CImageOptions& options)
{
    Ui::TImageOptionsTab& ui = *m_ui;
    ui.ImgOptDefaultImageFolderEdit->setText(QString::fromStdString(options.DefaultImageFolder));
    (options.ChangeOrder.value == CChangeOrder::RANDOM ? ui.ImgOptChgOdrRandomRB : ui.ImgOptChgOdrSequentialRB)
        ->setChecked(true);
    ui.ImgOptGrayScaleCB->setChecked(options.EnableGrayScale);

    // setValue emits valueChanged only when the value differs, so the handler is called directly
    // to refresh the label and the preview in every case.
    ui.ImgOptAlphaTB->setValue(options.Alpha);
    ImgOptAlphaTBChange();

    FillGlassPaneCombo(options.GlassPaneName);

    const CChangeFrequency& frequency = options.ChangeFrequency;
    switch (frequency.Type) {
    case CChangeFrequency::PERIODICAL: ui.ImgOptPeriodicalRB->setChecked(true); break;
    case CChangeFrequency::SPECIFIEDDAY: ui.ImgOptSpecifiedDayRB->setChecked(true); break;
    default: ui.ImgOptStartupRB->setChecked(true); break;
    }
    // For the same reason: toggled does not fire when the stored button was already checked.
    ImgOptChgFreqRBsClick();

    m_periodAmount->SetPosition(static_cast<int16_t>(frequency.TimePeriod.Amount));
    SelectComboText(*ui.ImgOptPeriodicalDateUnitCB, PeriodUnitText(frequency.TimePeriod.Unit.value));

    // The specified-day unit is only ever week or month, and any other stored unit shows as Week.
    SelectComboText(*ui.ImgOptSpecifiedDayDateUnitCB,
                    frequency.SpecifiedDay.Unit.value == CTimeUnit::MONTH ? "Month" : "Week");
    // Runs before SetPosition, so the up-down's maximum already fits the unit when the day is
    // placed. For example, a stored day 20 under Month gets a maximum of 30 first.
    ImgOptSpecifiedDayDateUnitCBChange();
    m_specifiedDay->SetPosition(frequency.SpecifiedDay.DayCount);
}

void TImageOptionsTab::ControlsToOptions(CImageOptions& options) const
{
    const Ui::TImageOptionsTab& ui = *m_ui;
    options.ChangeOrder.value = ui.ImgOptChgOdrRandomRB->isChecked() ? CChangeOrder::RANDOM : CChangeOrder::SEQUENTIAL;
    options.DefaultImageFolder = DefaultImageFolder();
    options.EnableGrayScale = ui.ImgOptGrayScaleCB->isChecked();
    const int alpha = ui.ImgOptAlphaTB->value();
    // A value outside 0..255 leaves the stored alpha as it was.
    if (alpha >= 0 && alpha <= 255) options.Alpha = alpha;

    const std::string paneName = ui.ImgOptGlassPaneCB->currentText().toStdString();
    options.GlassPaneName = paneName.empty() ? kNoGlassPane : paneName;

    // Built fresh and handed to Assign. If no frequency button is checked, Type keeps the default
    // it was built with.
    CChangeFrequency frequency;
    if (ui.ImgOptStartupRB->isChecked()) frequency.Type = CChangeFrequency::STARTUP;
    else if (ui.ImgOptPeriodicalRB->isChecked()) frequency.Type = CChangeFrequency::PERIODICAL;
    else if (ui.ImgOptSpecifiedDayRB->isChecked()) frequency.Type = CChangeFrequency::SPECIFIEDDAY;
    frequency.TimePeriod.Amount = m_periodAmount->Position();
    frequency.TimePeriod.Unit.value = PeriodUnitOfText(ui.ImgOptPeriodicalDateUnitCB->currentText());
    frequency.SpecifiedDay.Unit.value =
        ui.ImgOptSpecifiedDayDateUnitCB->currentText() == "Month" ? CTimeUnit::MONTH : CTimeUnit::WEEK;
    frequency.SpecifiedDay.DayCount = m_specifiedDay->Position();
    options.ChangeFrequency.Assign(frequency);
}

std::string TImageOptionsTab::DefaultImageFolder() const
{
    return m_ui->ImgOptDefaultImageFolderEdit->text().toStdString();
}

void TImageOptionsTab::ImgOptChgFreqRBsClick()
{
    Ui::TImageOptionsTab& ui = *m_ui;
    const bool periodical = ui.ImgOptPeriodicalRB->isChecked();
    ui.ImgOptPeriodicalUnitCountEdit->setEnabled(periodical);
    ui.ImgOptPeriodicalUnitCountUD->setEnabled(periodical);
    ui.ImgOptPeriodicalDateUnitCB->setEnabled(periodical);
    const bool specifiedDay = ui.ImgOptSpecifiedDayRB->isChecked();
    ui.ImgOptSpecifiedDayDateUnitCB->setEnabled(specifiedDay);
    ui.ImgOptSpecifiedDaySpecifiedDayUD->setEnabled(specifiedDay);
    ui.ImgOptSpecifiedDaySpecifiedDayEdit->setEnabled(specifiedDay);
}

void TImageOptionsTab::ImgOptPeriodicalUnitCountEditExit()
{
    m_periodAmount->TakeEditText(m_models.ImageOptions.ChangeFrequency.TimePeriod.Amount);
}

void TImageOptionsTab::ImgOptSpecifiedDayDateUnitCBChange()
{
    const bool month = m_ui->ImgOptSpecifiedDayDateUnitCB->currentText() == "Month";
    // A month allows days up to 30 and a week up to 7. The edit's day is then taken again under
    // the new limit.
    m_ui->ImgOptSpecifiedDaySpecifiedDayUD->setMaximum(month ? 30 : 7);
    ImgOptSpecifiedDaySpecifiedDayEditExit();
}

void TImageOptionsTab::ImgOptSpecifiedDaySpecifiedDayEditExit()
{
    m_specifiedDay->TakeEditText(m_models.ImageOptions.ChangeFrequency.SpecifiedDay.DayCount);
}

void TImageOptionsTab::FillGlassPaneCombo(const std::string& nameToSelect)
{
    FillComboWithFileNames(*m_ui->ImgOptGlassPaneCB, m_prjEnv.GetGlassPaneExt(), m_prjEnv.GetGlassPanePath(), true,
                           nameToSelect, [this] { ImgOptGlassPaneCBChange(); });
}

void TImageOptionsTab::ImgOptGlassPaneCBChange() { PreviewGlassPane(); }

// A pane that does not load leaves the one chosen before in place.
void TImageOptionsTab::PreviewGlassPane()
{
    Ui::TImageOptionsTab& ui = *m_ui;
    // With an empty combo, m_glassPaneBmp is left as it was.
    if (ui.ImgOptGlassPaneCB->count() > 0) {
        const std::string entry = ui.ImgOptGlassPaneCB->currentText().toStdString();
        // The file path is a plain concatenation of folder, entry and extension.
        if (!entry.empty() && entry != kNoGlassPane)
            CGraphUtils::GetInstance()->LoadImageFile(
                m_prjEnv.GetGlassPanePath() + entry + m_prjEnv.GetGlassPaneExt(), m_glassPaneBmp, false);
        else
            m_glassPaneBmp = QImage();
    }
    // The large image is cleared and the preview reset to the bare sample first, so with no pane
    // only the sample shows.
    ui.ImgOptGlassPaneImage->clear();
    ShowPicture(*ui.ImgOptGlassPanePreviewImage, m_glassPaneSampleBmp);
    if (m_glassPaneBmp.isNull()) return;

    ShowPicture(*ui.ImgOptGlassPaneImage, m_glassPaneBmp);
    try {
        QImage blended;
        // The pane is blended over the sample by the slider's alpha. A platform::Error is shown to
        // the user and leaves the bare sample in the preview.
        CGraphUtils::GetInstance()->BlendBitmapsByIntensity(m_glassPaneSampleBmp, m_glassPaneBmp, blended,
                                                             static_cast<unsigned>(ui.ImgOptAlphaTB->value()));
        ShowPicture(*ui.ImgOptGlassPanePreviewImage, blended);
    } catch (const platform::Error& error) {
        ShowErrorMsg(error.what());
    }
}

void TImageOptionsTab::StepGlassPane(int step)
{
    QComboBox& combo = *m_ui->ImgOptGlassPaneCB;
    const int count = combo.count();
    if (count == 0) return;
    // No selection counts as the first entry. Adding count before % keeps the index non-negative.
    // With 5 entries, stepping back from 0 gives (0 - 1 + 5) % 5 = 4, and forward from 4 gives 0.
    const int current = combo.currentIndex() < 0 ? 0 : combo.currentIndex();
    combo.setCurrentIndex((current + step + count) % count);
    // setCurrentIndex from code does not emit activated, so the preview is refreshed here.
    ImgOptGlassPaneCBChange();
}

void TImageOptionsTab::ImgOptGlassPanePreviousBtnClick() { StepGlassPane(-1); }

void TImageOptionsTab::ImgOptGlassPaneNextBtnClick() { StepGlassPane(+1); }

void TImageOptionsTab::ImgOptAlphaTBChange()
{
    m_ui->ImgOptAlphaPositionLabel->setText(QString::number(m_ui->ImgOptAlphaTB->value()));
    PreviewGlassPane();
    // Switches to the preview page so the effect of the alpha is in view.
    m_ui->ImgOptGlassPanePageControl->setCurrentWidget(m_ui->ImgOptGlassPanePreviewTabSheet);
}

void TImageOptionsTab::ImgOptImageEffectsCBClick()
{
    // The preview starts from the coloured sample and is replaced by its grey version only when
    // the box is checked.
    QImage sample = m_grayScaleSampleBmp;
    if (m_ui->ImgOptGrayScaleCB->isChecked()) CGraphUtils::GetInstance()->ToGrayscale(m_grayScaleSampleBmp, sample);
    ShowPicture(*m_ui->ImgOptImageEffectsPreviewImage, sample);
}

// The dialog opens in the folder shown, or in the current folder when that is gone.
void TImageOptionsTab::ImgOptBrowseDefaultImageFolderBtnClick()
{
    m_lastBrowsedImageFolder = DefaultImageFolder();
    const QString last = QString::fromStdString(m_lastBrowsedImageFolder);
    std::string folder = !last.isEmpty() && QFileInfo(last).isDir() ? m_lastBrowsedImageFolder
                                                                     : QDir::currentPath().toStdString();
    // Cancelling or an empty choice leaves the edit unchanged. A chosen folder gets a trailing
    // slash, so /pics becomes /pics/.
    if (!platform::Dialogs().BrowseForFolder(kBrowseCaption, folder) || folder.empty()) return;
    if (folder.back() != '/') folder += '/';
    m_ui->ImgOptDefaultImageFolderEdit->setText(QString::fromStdString(folder));
}

void TImageOptionsTab::ImgOptResetToDefaultBtnClick()
{
    // The tab only asks; the reset itself is left to whatever is connected to
    // ResetToDefaultConfirmed.
    if (ConfirmResetToDefault(kResetQuestion)) emit ResetToDefaultConfirmed();
}
