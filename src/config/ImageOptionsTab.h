// The "Image Options" tab of the Images page: change order and frequency, the
// glass pane over the wallpaper and its thickness, the grey-scale effect and the
// folder offered when pictures are added, with small previews of the pane and
// of the grey scale.
#pragma once

#include <QImage>
#include <QWidget>

#include <memory>
#include <string>

class CImageOptions;
class CPrjEnv;
class CUpDownEdit;
struct CSettingsModels;

namespace Ui {
class TImageOptionsTab;
}

class TImageOptionsTab : public QWidget {
    Q_OBJECT

public:
    TImageOptionsTab(CSettingsModels& models, const CPrjEnv& prjEnv, QWidget* parent = nullptr);
    ~TImageOptionsTab() override;

    // The tab's share of the image options, in the order the handlers need.
    void OptionsToControls(const CImageOptions& options);
    void ControlsToOptions(CImageOptions& options) const;

    std::string DefaultImageFolder() const;

    void PreviewGlassPane();

    void ImgOptChgFreqRBsClick();
    void ImgOptPeriodicalUnitCountEditExit();
    void ImgOptSpecifiedDayDateUnitCBChange();
    void ImgOptSpecifiedDaySpecifiedDayEditExit();
    void ImgOptGlassPaneCBChange();
    void ImgOptGlassPanePreviousBtnClick();
    void ImgOptGlassPaneNextBtnClick();
    void ImgOptAlphaTBChange();
    void ImgOptImageEffectsCBClick();
    void ImgOptBrowseDefaultImageFolderBtnClick();
    void ImgOptResetToDefaultBtnClick();

    // The pictures the previews start from each time they draw.
    const QImage& GlassPaneSampleBmp() const { return m_glassPaneSampleBmp; }
    const QImage& GrayScaleSampleBmp() const { return m_grayScaleSampleBmp; }
    // The chosen glass pane; null for none.
    const QImage& GlassPaneBmp() const { return m_glassPaneBmp; }

signals:
    // The user confirmed "Reset to default"; the page resets the options of both tabs.
    void ResetToDefaultConfirmed();

private:
    void ConnectHandlers();
    void StepGlassPane(int step);
    void FillGlassPaneCombo(const std::string& nameToSelect);

    std::unique_ptr<Ui::TImageOptionsTab> m_ui;
    CSettingsModels& m_models;
    const CPrjEnv& m_prjEnv;
    CUpDownEdit* m_periodAmount;
    CUpDownEdit* m_specifiedDay;
    QImage m_glassPaneSampleBmp;
    QImage m_grayScaleSampleBmp;
    QImage m_glassPaneBmp;
    std::string m_lastBrowsedImageFolder;
};
