// The settings window of daltocfg: six pages behind side buttons, the models
// they edit, loading and saving of every option and scheme file, the Startup
// entry and the program folder in the registry, and single wallpaper commands
// run in-process through a command launcher.
#pragma once

#include "config/SettingsFrame.h"
#include "config/SettingsModels.h"
#include "model/ImageSchemeRead.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QButtonGroup;
class TImagesPage;
class TProverbsPage;
class TCalendarPage;
class TEmailCheckerPage;
class TOptionsPage;
class TAboutPage;

namespace Ui {
class TMainForm;
}

class TMainForm : public QWidget, public ISettingsFrame {
    Q_OBJECT

public:
    // The old and the current name of the Startup shortcut.
    static const char kOldStartupLinkName[];
    static const char kStartupLinkName[];
    static const char kStartupQuestion[];

    // Process-wide: the first-run hint was shown; reminder requests not shown yet.
    static bool ActivateHintShown;
    static int32_t SelectReminderCount;

    // Builds the window and does the opening work (FormCreate). schemeRead: a
    // read of the image scheme the options name, started before the toolkit;
    // the images page fills its list from it when it is of that scheme.
    explicit TMainForm(QWidget* owner = nullptr, std::unique_ptr<CImageSchemeRead> schemeRead = nullptr);
    ~TMainForm() override;

    // ISettingsFrame
    void RunSingleCommand(const CCommandObject& command, bool minimizeAll) override;
    void ShowHintAndFlashBtn(QAbstractButton* button, const std::string& text) override;
    void ShowSelectItemReminder(const std::string& text) override;
    bool ControlsReady() const override { return m_controlsReady; }
    void SetControlsReady(bool ready) override { m_controlsReady = ready; }

    // All files into the models, then the models into the controls.
    void StartReadingImageScheme();
    void LoadAllOptions();
    // The controls into the models, then all models into their files. A file
    // that cannot be written does not stop the others; the result names each
    // such file with the reason: "file: reason".
    std::vector<std::string> SaveAllOptions();
    // SaveAllOptions, then one error box naming every file not written and
    // why. True when every file was written.
    bool SaveAllOptionsOrReport();
    void WriteInstallPath();
    void CheckStartupShortcut();
    // Whether the Startup entry standing for the shortcut file name exists.
    static bool LinkFileExists(const std::string& fileName);

    void FormActivate();
    // Shared by the six side buttons: shows the page of the button's index.
    void PageImagesBtnClick(QAbstractButton* sender);
    void SaveAndExitBtnClick();
    void SaveAndPreviewBtnClick();
    void CancelBtnClick();

    CSettingsModels& Models() { return m_models; }
    bool DesktopOptionsUnsupported() const { return m_desktopOptionsUnsupported; }
    TOptionsPage& OptionsPage() const { return *m_optionsPage; }

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreatePages();
    void SetUpSideButtons();
    void ConnectHandlers();
    void FormCreate();
    void ShowFirstPages();
    void CentreOnScreen();
    void CheckPositionConflict();

    std::unique_ptr<Ui::TMainForm> ui;
    CSettingsModels m_models;
    // Until the images page takes it.
    std::unique_ptr<CImageSchemeRead> m_schemeReadAhead;
    QButtonGroup* m_sideButtons = nullptr;
    TImagesPage* m_imagesPage = nullptr;
    TProverbsPage* m_proverbsPage = nullptr;
    TCalendarPage* m_calendarPage = nullptr;
    TEmailCheckerPage* m_emailCheckerPage = nullptr;
    TOptionsPage* m_optionsPage = nullptr;
    TAboutPage* m_aboutPage = nullptr;
    bool m_controlsReady = false;
    bool m_desktopOptionsUnsupported = false;
    // A hint box or its flash is running: activations then belong to it.
    bool m_hintShowing = false;
};
