// The Images page of the settings window: the image schemes with their list of
// pictures, the wallpaper preview with its style and background colour, and
// (on its second tab) the rest of the image options.
#pragma once

#include "config/ListViewManager.h"
#include "config/WallpaperPreview.h"
#include "model/ImageRec.h"
#include "model/ImageSchemeRead.h"
#include "platform/Color.h"
#include "platform/FileStamp.h"

#include <QList>
#include <QUrl>
#include <QWidget>

#include <future>
#include <memory>
#include <string>
#include <vector>

class CPrjEnv;
class CSchemeCombo;
class ISettingsFrame;
class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QTreeWidget;
class QTreeWidgetItem;
class TImageOptionsTab;
struct CSettingsModels;

namespace Ui {
class TImagesPage;
}

class TImagesPage : public QWidget {
    Q_OBJECT

public:
    // prjEnv names the program folder; null means the running program's.
    TImagesPage(CSettingsModels& models, ISettingsFrame& frame, QWidget* parent = nullptr,
                const CPrjEnv* prjEnv = nullptr);
    ~TImagesPage() override;

    // The image options to and from the controls of both tabs.
    void ImageOptionsToControls();
    // Starts reading the named scheme's file ahead, for the list to be filled
    // with it later, and then decoding the picture the list will likely
    // preview first. Called before the page is shown, it also holds back the
    // preview until right after the page's first paint, so that the window
    // appears without waiting for that picture. A read started before (of
    // the scheme's file) serves in place of a new one.
    void StartReadingScheme(const std::string& name, std::unique_ptr<CImageSchemeRead> started = nullptr);
    void ControlsToImageOptions();
    // The current scheme's pictures to and from the list.
    void ImageSetToListView();
    void ListViewToImageSet();

    static bool IsSupportedImageFile(const std::string& fileName);
    void AddImageFiles(const std::vector<std::string>& files);
    // Files dropped anywhere on the window; only local pictures are taken.
    void WMDropFiles(const QList<QUrl>& urls);

    // withSender: the user or a button chose the scheme; false for a refill of
    // the combo, which saves nothing.
    void ImgSchemeCBChange(bool withSender);
    void ImgSchemeNewBtnClick();
    void ImgSchemeSaveBtnClick();
    void ImgSchemeDeleteBtnClick();
    void ImgAddBtnClick();
    void ImgRemoveBtnClick();
    void ImgRemoveAllBtnClick();
    void ImgUpBtnClick();
    void ImgDownBtnClick();
    // key is a Qt key code.
    void ImgListViewKeyUp(int key);

    // The wallpaper preview.
    void PreviewSelectedImage();
    bool PreviewWallpaper(const std::string& fileName, TColor color, int style);
    void ImgWallpaperStyleRadioBtnsClick();
    void ImgBkgColorPanelClick();
    void ImgApplyWallpaperBtnClick();
    void ImgClearWallpaperBtnClick();

    // The wallpaper style of the checked style button (a CWallpaperStyleEx value).
    int SelectedWallpaperStyle() const;

    // What the frame's first-run hint looks at.
    QComboBox& SchemeCombo() const;
    QTreeWidget& ImageListView() const;
    QAbstractButton& AddButton() const;
    QAbstractButton& NewSchemeButton() const;
    TImageOptionsTab& OptionsTab() const { return *m_optionsTab; }
    const CWallpaperPreview& Preview() const { return m_preview; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Detaches the list's change handler while it lives; the select handler
    // still runs.
    class CChangeDetacher;

    void ConnectHandlers();
    void ImgListViewSelectionChanged();
    void ImgListViewSelectItem();
    void ImgListViewChange();
    void ResetImageOptions();

    void HidePreview();
    void ShowPreview();

    void LoadScheme(const std::string& name);
    // Loads the scheme file into the set; false with the reason when it cannot.
    bool ReadScheme(const std::string& file, std::string& error);
    void SaveListToScheme(const std::string& name);
    // The writer of the Save-as flow; false (after an error box) when the file
    // was not written.
    bool WriteListAsScheme(const std::string& name);
    // AddImageFiles; distinctFullNames: every name is full and plain, and none
    // matches another or a listed row in any letter case, so no look-up is made.
    // duplicatesLeftOut: the caller left some out, told as those met here are.
    // schemeNames: with distinctFullNames, the name the scheme's file gives each
    // file where it is not that full name (empty elsewhere).
    void AddListRows(std::vector<std::string> files, bool distinctFullNames, bool duplicatesLeftOut = false,
                     std::vector<std::string> schemeNames = {});
    bool IsCurrentPage() const;
    void ShowNewSchemeHint(const std::string& name);
    TColor BackgroundColor() const;
    // A picture path as the list shows it; empty when the file is found nowhere.
    std::string FindPicture(const std::string& fileName) const;
    // The full form of the name each picture of the set is found by
    // (CPictureFinder), in the set's order; empty where none is found.
    // foundBy := the name it was found by where that is not the full form,
    // empty elsewhere; hashes := the CFileNameSet hash of each full form. The
    // look-ups are spread over a few threads.
    std::vector<std::string> FindSetPictures(std::vector<std::string>& foundBy, std::vector<uint64_t>& hashes) const;
    // Offers the preview the picture decoded ahead when it was read from the
    // file that fileName names now, however named.
    void OfferFirstPreview(const std::string& fileName);

    std::unique_ptr<Ui::TImagesPage> m_ui;
    CSettingsModels& m_models;
    ISettingsFrame& m_frame;
    const CPrjEnv& m_prjEnv;
    TImageOptionsTab* m_optionsTab;
    ListViewManager<CImageRec>* ImgListViewMgr;
    std::unique_ptr<CSchemeCombo> m_schemes;
    // A picture decoded ahead, and the file it was read from.
    struct CDecodedAhead {
        platform::TFileStamp File;
        CPreviewPicture Picture;
    };
    // Set by the scheme's read ahead: the decoding of the picture its list
    // likely previews first, offered to the preview when it loads a picture.
    std::future<CDecodedAhead> m_firstPreview;
    std::unique_ptr<CImageSchemeRead> m_schemeRead;
    QButtonGroup* m_styleGroup;
    CWallpaperPreview m_preview;
    int m_changeDetached = 0;

    std::string LastLoadedImageScheme;
    int LastSelectedImageIndex = -1;
    bool MissingImagesWarned = false;
    bool ImageRemoveReminderShown = false;
    bool NewImageSchemeHintShown = false;
    bool m_lastImageFolderSet = false;
    std::string LastImageFolder;
    // A scheme whose file did not load: its file is not written while its list
    // stays empty, so a file that may still be repaired is not overwritten.
    std::string m_unreadableScheme;

    // The preview waits for the page's first paint; pending: an item was
    // selected meanwhile.
    bool m_previewAfterPaint = false;
    bool m_previewPending = false;
    std::string LastPreviewFile;
    TColor LastPreviewColor = 0;
    int LastPreviewStyle = 0;
};
