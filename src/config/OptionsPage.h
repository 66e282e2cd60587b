// The Options page of the settings window: which stages of a change run, the
// desktop icon options with a small preview and an "Apply Now!" button, the
// launcher window's visibility, the tooltips, and the screen saver's wait and
// transitions. The controls hold the edits; the model takes them when the
// window saves.
#pragma once

#include <QWidget>

#include <array>
#include <memory>

struct CSettingsModels;
class ISettingsFrame;
class CToolTipFilter;
class CUpDownEdit;
class CColorPanel;

namespace Ui {
class TOptionsPage;
}


class TOptionsPage : public QWidget {
    Q_OBJECT

public:
    TOptionsPage(CSettingsModels& models, ISettingsFrame& frame, QWidget* parent = nullptr);
    ~TOptionsPage() override;

    void ProgramOptionsToControls();
    void ControlsToProgramOptions();

    // Set once by the window when the desktop's icon view cannot be driven: the
    // desktop options then show as unavailable, whatever the options hold.
    void SetDesktopOptionsUnsupported(bool unsupported);

    // The two render switches the proverb/calendar position check looks at.
    bool ProverbRenderChecked() const;
    bool CalendarRenderChecked() const;

    // Handlers, public so the window's tests can drive them as a user would.
    void OptIconTextColorPanelsClick(CColorPanel& panel);
    void OptDesktopOptionsApplyNowBtnClick();
    void OptScrWaitTimeEditExit();
    void OptResetToDefaultBtnClick();

private:
    void ConnectHandlers();
    void PaintPreviewPictures();
    void OptEnableWallpaperChangerCBClick();
    void OptEnableDesktopOptionsCBClick();
    void ApplyDesktopOptionsUnsupported();
    void OptHideAllIconsCBClick();
    void OptTransparentIconTextCBClick();
    void OptMiscShowFlyHintCBClick();
    void ShowPreviewLabelColors();

    std::unique_ptr<Ui::TOptionsPage> ui;
    CSettingsModels& m_models;
    ISettingsFrame& m_frame;
    CUpDownEdit* m_waitTime = nullptr;
    // Hides the window's tooltips while "Show fly hint" is off.
    CToolTipFilter* m_toolTipFilter = nullptr;
    bool m_desktopOptionsUnsupported = false;
};
