/*
 * Runs the Images page of the settings: a list of wallpaper pictures kept per scheme file, the
 * wallpaper style and background colour, and a preview of the selected picture inside a drawn
 * monitor, next to the options tab. A scheme's file fills m_models.ImageSet, either read ahead on
 * a thread by StartReadingScheme and taken by ReadScheme or loaded on the spot. ImageSetToListView
 * then resolves the records to full names in parallel bands, drops missing, unsupported and
 * duplicate pictures and fills the list. ListViewToImageSet writes the rows back before each save.
 * While a CChangeDetacher lives, selection changes preview but skip the change handler, and a
 * preview asked for before the page is first painted waits for that paint.
 */
#include "config/ImagesPage.h"

#include "ui_ImagesPage.h"

#include "config/ControlEvents.h"
#include "config/FileNameSet.h"
#include "config/ImageOptionsTab.h"
#include "model/ImageSchemeRead.h"
#include "config/ListHelpers.h"
#include "config/SchemeCombo.h"
#include "config/SchemeFile.h"
#include "config/SettingsFrame.h"
#include "config/SettingsModels.h"
#include "engine/Functions.h"
#include "engine/pictures/GraphUtils.h"
#include "model/CommandObject.h"
#include "model/PictureFinder.h"
#include "model/PrjEnv.h"
#include "model/WallpaperStyleEx.h"
#include "modules/gr32/ParallelBands.h"
#include "modules/xUtils/XUtils.h"
#include "platform/Conversions.h"
#include "platform/StepTrace.h"
#include "platform/TextFile.h"
#include "platform/gui/Dialogs.h"

#include <QButtonGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

using platform::EBeep;
using platform::EMsgButtons;
using platform::EMsgResult;
using platform::EMsgType;

// The beeps the message boxes of this page sound for questions and for warnings of missing or
// unloadable pictures.
constexpr EBeep kQuestionBeep = EBeep::Question;
constexpr EBeep kAsteriskBeep = EBeep::Asterisk;

// Each thread checks at least this many pictures: fewer are not worth one.
constexpr size_t kLookUpsPerThread = 2048;
// How many names ahead the duplicate check readies its table.
constexpr size_t kLookAhead = 8;

const char kSelectImageHint[] = "Hint:\nPlease select an image in the list!";
const char kMissingImages[] = "One or more wallpaper images are missing, they are removed from the list.";
const char kDuplicateImages[] = "Find duplicate images, they are not added.";
// Shown by ItemToRemove together with the ImageRemoveReminderShown flag, which it is handed.
const CListQuestion kRemoveQuestion = {
    kQuestionBeep, EMsgType::Warning,
    "Remove current selected image from the list?\n\n(This reminder will show only once)"};
const CListQuestion kRemoveAllQuestion = {kQuestionBeep, EMsgType::Warning,
                                          "Are you sure to remove all images from the list?"};
const char kImageMissingQuestion[] = "Image not exist or invalid file name.\nRemove from list?";
const char kImageLoadQuestion[] = "Image loading error, remove this item from list?";

// The pictures the loader reads, as Qt's file dialog takes a filter: each
// description as the system words it, then its patterns in both letter cases.
const char kImageOpenFilter[] =
    "All supported image (*.bmp;*.jpg;*.jpeg) (*.bmp *.jpg *.jpeg *.wmf *.gif *.emf *.pcx "
    "*.BMP *.JPG *.JPEG *.WMF *.GIF *.EMF *.PCX);;"
    "Bitmaps (*.bmp) (*.bmp *.BMP);;"
    "JPEGs (*.jpg;*.jpeg) (*.jpg *.jpeg *.JPG *.JPEG);;"
    "GIFs (*.gif) (*.gif *.GIF);;"
    "Meta files (*.wmf,*.emf) (*.wmf *.emf *.WMF *.EMF);;"
    "PCXs (*.pcx) (*.pcx *.PCX);;"
    "All (*.*) (*)";

// The texts CSchemeCombo shows for this page's scheme dialogs; the delete prompt stops after an
// opening quote.
const CSchemeTexts kSchemeTexts = {"Create new image scheme...", "Save current image scheme as...",
                                   "Scheme already exist, overwrite?", "Delete current image scheme \"",
                                   /*NewRefusesNone=*/false};

// Asks getcwd with a buffer of 4096 bytes, doubled while the call fails with ERANGE: 4096, 8192
// and so on up to 1 MiB (1 << 20); a failure at that size or for any other reason gives "/".
std::string CurrentFolder()
{
    std::vector<char> buffer(4096);
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() >= (1u << 20)) return "/";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

// Whether an absolute name has no empty, "." or ".." part, so that expanding
// it changes nothing.
bool IsPlainAbsoluteName(const std::string& name)
{
    // Needs a leading "/" and at least one more byte and no trailing "/", so "/" alone and "/a/"
    // go to full expansion, which turns them into "/" and "/a".
    if (name.size() < 2 || name.front() != '/' || name.back() == '/') return false;
    // Each part begins after a "/" (none is last) and is judged by its first bytes.
    for (size_t slash = 0; slash != std::string::npos; slash = name.find('/', slash + 1)) {
        // slash is 0 for the first part, then the index of each later "/"; left is never 0 since
        // the name does not end in "/".
        const char* part = name.data() + slash + 1;
        const size_t left = name.size() - slash - 1;
        // Two slashes in a row make an empty part.
        if (part[0] == '/') return false;
        // A part is "." or ".." only when it ends at the name's end or a "/": "/a/./b" and
        // "/a/../b" fail here, "/a/.b" and "/a/..b" pass. The length checks come first, so no byte
        // past the end is read.
        if (part[0] == '.' && (left == 1 || part[1] == '/' || (part[1] == '.' && (left == 2 || part[2] == '/'))))
            return false;
    }
    return true;
}

// The full form of a file name: relative names are taken from the current
// folder (asked once, by currentFolder), and "." and ".." parts are resolved.
std::string ExpandFileName(const std::string& name, const std::function<const std::string&()>& currentFolder)
{
    // The common case returns at once, without asking currentFolder.
    if (IsPlainAbsoluteName(name)) return name;
    std::string full;
    // An absolute name with odd parts is resolved as it stands; currentFolder is not asked.
    if (!name.empty() && name.front() == '/') {
        full = name;
    } else {
        const std::string& folder = currentFolder();
        full.reserve(folder.size() + 1 + name.size());
        full = folder;
        // A folder "/" gives "/name", not "//name".
        if (full.empty() || full.back() != '/') full += '/';
        full += name;
        // A relative name joined to a plain folder usually needs no resolving.
        if (IsPlainAbsoluteName(full)) return full;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // The condition is <= so the part after the last "/" is taken too; the empty part before a
    // leading "/" is skipped.
    while (start <= full.size()) {
        const size_t slash = std::min(full.find('/', start), full.size());
        const std::string part = full.substr(start, slash - start);
        // ".." drops the part before it and is ignored at the root: "/a/b/../c" gives "/a/c",
        // "/../a" gives "/a".
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = slash + 1;
    }
    std::string result;
    for (const std::string& part : parts) result += "/" + part;
    // When every part is dropped, as for "/a/..", the root is left.
    return result.empty() ? "/" : result;
}

// The picture a list filled with the set likely previews first, as its last
// row is selected: the set's last, when it is a supported picture, a relative
// name taken from the program folder (the current one once the window is up).
// Empty otherwise.
std::string LikelyFirstPreview(const CImageSet& set, const std::string& programFolder)
{
    // For an empty set the index asked is -1; a null record gives an empty result.
    const CImageRec* last = set.GetAt(set.GetCount() - 1);
    if (last == nullptr || !TImagesPage::IsSupportedImageFile(last->ImageFileName)) return {};
    // The program folder takes the place of the current folder for a relative name.
    return ExpandFileName(last->ImageFileName, [&programFolder]() -> const std::string& { return programFolder; });
}

// The folder of a file name with its trailing "/".
std::string ExtractFilePath(const std::string& fileName)
{
    // "/a/b.jpg" gives "/a/"; a name with no "/" gives an empty folder.
    const size_t slash = fileName.rfind('/');
    return slash == std::string::npos ? std::string() : fileName.substr(0, slash + 1);
}

// The word sent as the STYLE parameter of the SetWallpaper command; any style not named below goes
// as "Auto".
const char* StyleWord(int style)
{
    switch (style) {
    case CWallpaperStyleEx::CENTER: return "Center";
    case CWallpaperStyleEx::TILE: return "Tile";
    case CWallpaperStyleEx::STRETCH: return "Stretch";
    case CWallpaperStyleEx::BESTFIT: return "Bestfit";
    default: return "Auto";
    }
}

// The styles under which the background colour may show beside the picture; under tile and stretch
// a colour change needs no new preview.
bool ColorShowsAround(int style)
{
    return style == CWallpaperStyleEx::AUTO || style == CWallpaperStyleEx::CENTER ||
           style == CWallpaperStyleEx::BESTFIT;
}

// A monitor around the preview: the screen area lies at (12, 12) and is 185 x 139.
QPixmap MakeMonitorPicture()
{
    // The picture is 209 x 190: a body of 208 x 162 drawn at half-pixel offsets so its one-pixel
    // outline lands on whole pixels, a dark screen rectangle, then a neck and a foot below the
    // body.
    QPixmap picture(209, 190);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(60, 60, 60));
    painter.setBrush(QColor(200, 200, 196));
    painter.drawRoundedRect(QRectF(0.5, 0.5, 208, 162), 8, 8);
    painter.setBrush(QColor(30, 30, 30));
    painter.drawRect(10, 10, 188, 142);
    painter.setBrush(QColor(170, 170, 166));
    painter.drawRect(90, 163, 29, 14);
    painter.drawRoundedRect(QRectF(50.5, 177.5, 108, 11), 4, 4);
    return picture;
}

} // namespace

// Counts nested spans rather than setting a flag, so detachers can overlap; while m_changeDetached
// is above zero a selection change still previews but does not run ImgListViewChange.
class TImagesPage::CChangeDetacher {
public:
    explicit CChangeDetacher(TImagesPage& page) : m_page(page) { ++m_page.m_changeDetached; }
    ~CChangeDetacher() { --m_page.m_changeDetached; }
    CChangeDetacher(const CChangeDetacher&) = delete;
    CChangeDetacher& operator=(const CChangeDetacher&) = delete;

private:
    TImagesPage& m_page;
};

// Without a prjEnv the page uses CPrjEnv's shared instance.
TImagesPage::TImagesPage(CSettingsModels& models, ISettingsFrame& frame, QWidget* parent, const CPrjEnv* prjEnv)
    : QWidget(parent), m_ui(std::make_unique<Ui::TImagesPage>()), m_models(models), m_frame(frame),
      m_prjEnv(prjEnv ? *prjEnv : *CPrjEnv::GetInstance())
{
    m_ui->setupUi(this);
    // The options tab shares the models and environment and becomes the page control's second tab.
    m_optionsTab = new TImageOptionsTab(models, m_prjEnv, m_ui->ImagesPageControl);
    m_ui->ImagesPageControl->addTab(m_optionsTab, "Image Options");
    ImgListViewMgr = new ListViewManager<CImageRec>(*m_ui->ImgListView);
    // The combo lists the scheme files found by the environment's path and extension and reports
    // each change through ImgSchemeCBChange.
    m_schemes = std::make_unique<CSchemeCombo>(*m_ui->ImgSchemeCB, m_prjEnv, &CPrjEnv::GetImageSchemePath,
                                               &CPrjEnv::GetImageSchemeExt, kSchemeTexts,
                                               [this](bool bySender) { ImgSchemeCBChange(bySender); });

    // Each radio button's id is its CWallpaperStyleEx value, so button(id) and id(button)
    // translate between a style and its button.
    m_styleGroup = new QButtonGroup(this);
    m_styleGroup->addButton(m_ui->ImgWSCenterRB, CWallpaperStyleEx::CENTER);
    m_styleGroup->addButton(m_ui->ImgWSTileRB, CWallpaperStyleEx::TILE);
    m_styleGroup->addButton(m_ui->ImgWSStretchRB, CWallpaperStyleEx::STRETCH);
    m_styleGroup->addButton(m_ui->ImgWSBestFitRB, CWallpaperStyleEx::BESTFIT);
    m_styleGroup->addButton(m_ui->ImgWSAutoRB, CWallpaperStyleEx::AUTO);

    m_ui->Image1->setPixmap(MakeMonitorPicture());
    // Drawn in the screen's own pixels, so that it shows sharp on a scaled screen.
    m_preview.SetShownSize(m_ui->PreviewImage->size() * m_ui->PreviewImage->devicePixelRatioF());
    // Until options are shown the colour panel holds the default background colour.
    SetControlColor(*m_ui->ImgBkgColorPanel, models.DefImageOptions.BkgColor);
    // Hidden until a picture is drawn; ImgApplyWallpaperBtnClick also acts only while the preview
    // is visible.
    HidePreview();
    // Dropped files are taken by dragEnterEvent and dropEvent.
    setAcceptDrops(true);
    ConnectHandlers();
}

// The controls outlive this part of the object: their signals must not reach
// the handlers any more.
TImagesPage::~TImagesPage()
{
    // Only connections aimed at this page are cut; a child's other connections stay.
    for (QObject* child : findChildren<QObject*>()) QObject::disconnect(child, nullptr, this, nullptr);
}

void TImagesPage::ConnectHandlers()
{
    Ui::TImagesPage& ui = *m_ui;
    // activated is sent only for a choice by the user, so true makes ImgSchemeCBChange save the
    // list of the scheme shown before.
    connect(ui.ImgSchemeCB, qOverload<int>(&QComboBox::activated), this, [this] { ImgSchemeCBChange(true); });
    connect(ui.ImgSchemeNewBtn, &QPushButton::clicked, this, [this] { ImgSchemeNewBtnClick(); });
    connect(ui.ImgSchemeSaveBtn, &QPushButton::clicked, this, [this] { ImgSchemeSaveBtnClick(); });
    connect(ui.ImgSchemeDeleteBtn, &QPushButton::clicked, this, [this] { ImgSchemeDeleteBtnClick(); });
    connect(ui.ImgAddBtn, &QPushButton::clicked, this, [this] { ImgAddBtnClick(); });
    connect(ui.ImgRemoveBtn, &QPushButton::clicked, this, [this] { ImgRemoveBtnClick(); });
    connect(ui.ImgRemoveAllBtn, &QPushButton::clicked, this, [this] { ImgRemoveAllBtnClick(); });
    connect(ui.ImgUpBtn, &QToolButton::clicked, this, [this] { ImgUpBtnClick(); });
    connect(ui.ImgDownBtn, &QToolButton::clicked, this, [this] { ImgDownBtnClick(); });
    connect(ui.ImgListView, &QTreeWidget::itemSelectionChanged, this, [this] { ImgListViewSelectionChanged(); });
    // Keys released in the list run ImgListViewKeyUp.
    OnKeyUp(*ui.ImgListView, [this](int key) { ImgListViewKeyUp(key); });

    OnChecked(*m_styleGroup, [this] { ImgWallpaperStyleRadioBtnsClick(); });
    connect(ui.ImgBkgColorPanel, &CColorPanel::clicked, this, [this] { ImgBkgColorPanelClick(); });
    connect(ui.ImgApplyWallpaperBtn, &QPushButton::clicked, this, [this] { ImgApplyWallpaperBtnClick(); });
    connect(ui.ImgClearWallpaperBtn, &QPushButton::clicked, this, [this] { ImgClearWallpaperBtnClick(); });
    // The tab asks, the page resets, since the options of both tabs live in m_models.ImageOptions.
    connect(m_optionsTab, &TImageOptionsTab::ResetToDefaultConfirmed, this, [this] { ResetImageOptions(); });
}

QComboBox& TImagesPage::SchemeCombo() const { return *m_ui->ImgSchemeCB; }
QTreeWidget& TImagesPage::ImageListView() const { return *m_ui->ImgListView; }
QAbstractButton& TImagesPage::AddButton() const { return *m_ui->ImgAddBtn; }
QAbstractButton& TImagesPage::NewSchemeButton() const { return *m_ui->ImgSchemeNewBtn; }

// ---------------------------------------------------------------------------
// Image options of both tabs

void TImagesPage::ImageOptionsToControls()
{
    const CImageOptions& options = m_models.ImageOptions;
    m_schemes->Fill(options.SchemeName);
    // A style value with no button, as from a damaged setting, checks Auto.
    QAbstractButton* styleButton = m_styleGroup->button(options.WallpaperStyle.value);
    (styleButton ? styleButton : m_ui->ImgWSAutoRB)->setChecked(true);
    SetControlColor(*m_ui->ImgBkgColorPanel, options.BkgColor);
    m_optionsTab->OptionsToControls(options);
}

void TImagesPage::ControlsToImageOptions()
{
    CImageOptions& options = m_models.ImageOptions;
    const std::string schemeName = m_schemes->CurrentName();
    // An empty scheme name is stored as "(NoName)".
    options.SchemeName = schemeName.empty() ? "(NoName)" : schemeName;
    options.WallpaperStyle.value = SelectedWallpaperStyle();
    options.BkgColor = BackgroundColor();
    m_optionsTab->ControlsToOptions(options);
}

void TImagesPage::ResetImageOptions()
{
    m_models.ImageOptions.Assign(m_models.DefImageOptions);
    ImageOptionsToControls();
    // PreviewSelectedImage skips the redraw when file, colour and style equal the last ones drawn.
    if (ColorShowsAround(SelectedWallpaperStyle())) PreviewSelectedImage();
}

int TImagesPage::SelectedWallpaperStyle() const
{
    // Auto is not asked: with none of the four checked the style is Auto.
    for (QRadioButton* button : {m_ui->ImgWSCenterRB, m_ui->ImgWSTileRB, m_ui->ImgWSStretchRB, m_ui->ImgWSBestFitRB}) {
        if (button->isChecked()) return m_styleGroup->id(button);
    }
    return CWallpaperStyleEx::AUTO;
}

TColor TImagesPage::BackgroundColor() const { return ControlColor(*m_ui->ImgBkgColorPanel); }

// ---------------------------------------------------------------------------
// The list of pictures

std::string TImagesPage::FindPicture(const std::string& fileName) const
{
    // A new finder for each call; FindSetPictures makes one per band instead.
    return CPictureFinder(m_prjEnv).Find(fileName);
}

// Gives, per index of the set, the full name of the picture found, empty where the record is null
// or nothing is found. foundBy holds the finder's name only where it differed from the full name,
// and hashes holds the full name's hash, 0 where nothing was found. The current folder is asked
// once before the bands start, so that every thread uses the same one.
std::vector<std::string> TImagesPage::FindSetPictures(std::vector<std::string>& foundBy,
                                                      std::vector<uint64_t>& hashes) const
{
    const CImageSet& set = m_models.ImageSet;
    std::vector<std::string> full(static_cast<size_t>(set.GetCount()));
    foundBy.assign(full.size(), std::string());
    hashes.assign(full.size(), 0);
    const std::string currentFolder = CurrentFolder();
    const auto folder = [&currentFolder]() -> const std::string& { return currentFolder; };
    // Each band writes only its own indices of full, foundBy and hashes, and has its own finder,
    // so the bands share no written state.
    ForEachBand(full.size(), kLookUpsPerThread, [&](size_t begin, size_t end) {
        CPictureFinder finder(m_prjEnv);
        for (size_t index = begin; index < end; ++index) {
            const CImageRec* record = set.GetAt(static_cast<int>(index));
            if (record == nullptr) continue;
            std::string found = finder.Find(record->ImageFileName);
            if (found.empty()) continue;
            // An empty foundBy means the name found was already the full name.
            if (IsPlainAbsoluteName(found)) {
                full[index] = std::move(found);
            } else {
                full[index] = ExpandFileName(found, folder);
                foundBy[index] = std::move(found);
            }
            hashes[index] = CFileNameSet::HashOf(full[index]);
        }
    });
    return full;
}

// As AddImageFiles would list the names found, without expanding them again:
// the same picture found by the same name in another letter case is left out
// silently, found by another name with the duplicates box.
void TImagesPage::ImageSetToListView()
{
    {
        // Emptying must not select and preview a row that is on its way out.
        const CChangeDetacher detached(*this);
        // Clearing the view can move the selection row by row.
        m_ui->ImgListView->clear();
    }
    HidePreview();
    std::vector<std::string> foundBy;
    std::vector<uint64_t> hashes;
    std::vector<std::string> names = FindSetPictures(foundBy, hashes);
    const auto nameFoundBy = [&](size_t index) -> const std::string& {
        return foundBy[index].empty() ? names[index] : foundBy[index];
    };
    // Sized for all names so that adding does not regrow it.
    CFileNameSet seen(names.size());
    std::vector<size_t> listed;
    bool duplicates = false;
    for (size_t index = 0; index < names.size(); ++index) {
        // Readies the slot of the name eight steps ahead; hashes of missing pictures are 0 and
        // still prefetched.
        if (index + kLookAhead < names.size()) seen.Prefetch(hashes[index + kLookAhead]);
        // Null records are skipped with no warning.
        if (m_models.ImageSet.GetAt(static_cast<int>(index)) == nullptr) continue;
        if (names[index].empty()) {
            // MissingImagesWarned is never reset here, so the warning comes once however many
            // schemes are listed.
            if (!MissingImagesWarned) {
                ShowMessageDlg(kAsteriskBeep, EMsgType::Warning, kMissingImages, EMsgButtons::Ok);
                MissingImagesWarned = true;
            }
        } else if (IsSupportedImageFile(nameFoundBy(index))) {
            // The set holds the full names where they are: held is the
            // first picture listed with this one's full name.
            const std::string* held = seen.AddOrFind(names[index], hashes[index]);
            if (held == nullptr) listed.push_back(index);
            else if (!CFileNameSet::SameName(nameFoundBy(held - names.data()), nameFoundBy(index))) duplicates = true;
        }
    }
    // Compacts names in place: listed is increasing, so listed[row] is never below row and no name
    // is overwritten before it is moved.
    std::vector<std::string> schemeNames(listed.size());
    for (size_t row = 0; row < listed.size(); ++row) {
        const std::string& schemeName = m_models.ImageSet.GetAt(static_cast<int>(listed[row]))->ImageFileName;
        // A scheme name is kept only where it differs from the full name shown, e.g. a name
        // relative to the program folder.
        if (schemeName != names[listed[row]]) schemeNames[row] = schemeName;
        if (row != listed[row]) names[row] = std::move(names[listed[row]]);
    }
    names.resize(listed.size());
    // The names are already distinct full names, so for an empty list AddListRows skips its own
    // expansion and duplicate check and keeps the scheme names aligned with the rows.
    AddListRows(std::move(names), ImgListViewMgr->Count() == 0, duplicates, std::move(schemeNames));
}

// Each picture goes back by the name the scheme's file gave it, the others by
// the full name they were added with.
void TImagesPage::ListViewToImageSet()
{
    // Rebuilds the set from the rows in the order shown, dropping the set's former records.
    CImageSet& set = m_models.ImageSet;
    set.Clear();
    const QTreeWidget& view = *m_ui->ImgListView;
    for (int row = 0; row < view.topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = view.topLevelItem(row);
        const CImageRec* record = ListViewManager<CImageRec>::RecordOf(item);
        // Rows with no record or an empty name do not reach the file.
        if (record == nullptr || record->ImageFileName.empty()) continue;
        // Every row is added by ListViewManager::AddItems as a TRecordListItem, which holds the
        // name from the scheme's file.
        const std::string& nameInFile = static_cast<const TRecordListItem<CImageRec>*>(item)->NameInFile();
        set.AddOwned(new CImageRec(nameInFile.empty() ? record->ImageFileName : nameInFile));
    }
}

bool TImagesPage::IsSupportedImageFile(const std::string& fileName)
{
    // The extension is upper-cased first, so ".jpeg" and ".JPEG" both match; a name with no listed
    // extension is refused.
    static const char* const kExtensions[] = {".BMP", ".JPG", ".JPEG", ".GIF", ".WMF", ".EMF", ".PCX"};
    const std::string ext = platform::UpperCase(platform::ExtractFileExt(fileName));
    return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                       [&ext](const char* supported) { return ext == supported; });
}

// Files added by the user are always expanded and checked against the rows already listed.
void TImagesPage::AddImageFiles(const std::vector<std::string>& files) { AddListRows(files, false); }

void TImagesPage::AddListRows(std::vector<std::string> files, bool distinctFullNames, bool duplicatesLeftOut,
                              std::vector<std::string> schemeNames)
{
    // No files: no message and no change of selection.
    if (files.empty()) return;
    // Adding and selecting the last row preview the selection but do not run the change handler.
    const CChangeDetacher detached(*this);
    std::optional<CFileNameSet> listed;
    if (!distinctFullNames) {
        // Seeded with the names already listed and sized for them and the new files together.
        const std::vector<const CImageRec*> listedRecords = ImgListViewMgr->Records();
        listed.emplace(listedRecords.size() + files.size());
        for (const CImageRec* record : listedRecords) listed->Add(record->ImageFileName);
    }
    std::string currentFolder;
    // getcwd is asked only for the first relative name, at most once per call.
    const auto folder = [&currentFolder]() -> const std::string& {
        if (currentFolder.empty()) currentFolder = CurrentFolder();
        return currentFolder;
    };
    bool duplicates = duplicatesLeftOut;
    std::vector<std::unique_ptr<CImageRec>> added;
    added.reserve(files.size());
    for (std::string& file : files) {
        auto record = std::make_unique<CImageRec>();
        record->ImageFileName = distinctFullNames ? std::move(file) : ExpandFileName(file, folder);
        // Add fails for a name already listed or met earlier in files, so duplicates within one
        // drop are caught too.
        if (distinctFullNames || listed->Add(record->ImageFileName)) added.push_back(std::move(record));
        else duplicates = true;
    }
    // With distinctFullNames every file became a row, in order.
    if (!distinctFullNames) schemeNames.clear();
    // A row listed from the scheme's file keeps the name the file gives its
    // picture where that is not the full name the row shows (a name relative to
    // the program folder, as the installed schemes have): the file gets it back.
    ImgListViewMgr->AddItems(std::move(added), [&schemeNames](TRecordListItem<CImageRec>& row, size_t index) {
        // Rows past the scheme names, or all rows when they were cleared, keep no name from the
        // file.
        if (index < schemeNames.size()) row.SetNameInFile(std::move(schemeNames[index]));
    });
    if (duplicates) ShowMessageDlg(kQuestionBeep, EMsgType::Information, kDuplicateImages, EMsgButtons::Ok);
    // Selecting the last row previews it, the likely first preview read ahead by
    // StartReadingScheme.
    SelectListRow(*m_ui->ImgListView, ImgListViewMgr->Count() - 1);
}

void TImagesPage::ImgAddBtnClick()
{
    // The first Add starts in the options tab's default folder, later ones in the folder of the
    // first file last chosen.
    if (!m_lastImageFolderSet) {
        LastImageFolder = m_optionsTab->DefaultImageFolder();
        m_lastImageFolderSet = true;
    }
    std::vector<std::string> chosen;
    // A cancelled dialog or an empty choice adds nothing.
    if (!platform::Dialogs().OpenFiles("Open", LastImageFolder, kImageOpenFilter, chosen) || chosen.empty()) return;
    LastImageFolder = ExtractFilePath(chosen.front());
    std::vector<std::string> pictures;
    // The "All" filter lets any file through, so unsupported ones are dropped here.
    std::copy_if(chosen.begin(), chosen.end(), std::back_inserter(pictures), IsSupportedImageFile);
    AddImageFiles(pictures);
}

void TImagesPage::WMDropFiles(const QList<QUrl>& urls)
{
    std::vector<std::string> pictures;
    for (const QUrl& url : urls) {
        // Non-local URLs are skipped; encodeName gives the file name in the system's local
        // encoding.
        if (!url.isLocalFile()) continue;
        const std::string name = QFile::encodeName(url.toLocalFile()).toStdString();
        if (IsSupportedImageFile(name)) pictures.push_back(name);
    }
    AddImageFiles(pictures);
}

void TImagesPage::dragEnterEvent(QDragEnterEvent* event)
{
    // Any drag with URLs is accepted; unsupported files are filtered on drop.
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TImagesPage::dropEvent(QDropEvent* event)
{
    if (!event->mimeData()->hasUrls()) return;
    event->acceptProposedAction();
    WMDropFiles(event->mimeData()->urls());
}

void TImagesPage::ImgRemoveBtnClick()
{
    QTreeWidget& view = *m_ui->ImgListView;
    // ItemToRemove shows the hint when nothing is selected and the remove question once, giving
    // null when nothing is to be removed.
    QTreeWidgetItem* item = ItemToRemove(view, m_frame, kSelectImageHint, ImageRemoveReminderShown, kRemoveQuestion);
    if (item == nullptr) return;
    const CChangeDetacher detached(*this);
    // When no row stays selected after the deletion, the preview is hidden.
    if (!DeleteListItemKeepingSelection(view, item)) HidePreview();
}

void TImagesPage::ImgRemoveAllBtnClick()
{
    // The preview is hidden only when the user confirmed and the rows were removed.
    if (RemoveAllListItems(*m_ui->ImgListView, kRemoveAllQuestion)) HidePreview();
}

void TImagesPage::ImgUpBtnClick() { MoveListItemUpOrRemind(*m_ui->ImgListView, m_frame, kSelectImageHint); }

void TImagesPage::ImgDownBtnClick() { MoveListItemDownOrRemind(*m_ui->ImgListView, m_frame, kSelectImageHint); }

void TImagesPage::ImgListViewKeyUp(int key)
{
    // Enter applies the selected picture as the wallpaper; other keys go to RunListKey with the
    // add and remove actions.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) ImgApplyWallpaperBtnClick();
    else RunListKey(key, [this] { ImgAddBtnClick(); }, [this] { ImgRemoveBtnClick(); });
}

// One signal of the view serves both handlers: the select handler for a newly
// selected item, the change handler for every change unless it is detached.
void TImagesPage::ImgListViewSelectionChanged()
{
    if (SelectedListItem(*m_ui->ImgListView) != nullptr) ImgListViewSelectItem();
    if (m_changeDetached == 0) ImgListViewChange();
}

void TImagesPage::ImgListViewSelectItem() { PreviewSelectedImage(); }

// Keeps the selection and its index in LastSelectedImageIndex when a change leaves no row
// selected.
void TImagesPage::ImgListViewChange() { KeepListSelection(*m_ui->ImgListView, LastSelectedImageIndex); }

// ---------------------------------------------------------------------------
// Schemes

void TImagesPage::LoadScheme(const std::string& name)
{
    std::string error;
    // On success the set holds the scheme's pictures.
    if (ReadScheme(m_schemes->FileOf(name), error)) return;
    ShowErrorMsg(error, false);
    // The records of the scheme shown before must not end up in this file.
    m_models.ImageSet.Clear();
    // Remembered so that SaveListToScheme does not overwrite the unreadable file with an empty
    // list.
    m_unreadableScheme = name;
}

void TImagesPage::StartReadingScheme(const std::string& name, std::unique_ptr<CImageSchemeRead> started)
{
    // A read started before ends first: the thread of each writes m_firstPreview.
    m_schemeRead.reset();
    // Dropping the old future of a std::async run on its own thread waits for that run.
    m_firstPreview = {};
    // While hidden the page cannot be shown, so the first preview waits for a paint.
    if (!isVisible()) m_previewAfterPaint = true;
    if (name.empty()) return;
    // Made here, so that the thread finds the instance.
    CGraphUtils::GetInstance();
    // Copied by value, as the callback runs on the read's thread.
    const QSize desktop = m_preview.DesktopSize();
    const QSize shown = m_preview.ShownSize();
    const std::string programFolder = m_prjEnv.GetInstallPath();
    // Called with the set once it is read, to decode the picture likely previewed first.
    CImageSchemeRead::TAfterRead decodeFirstPreview = [this, desktop, shown, programFolder](const CImageSet& set) {
        const std::string picture = LikelyFirstPreview(set, programFolder);
        // On a thread of its own, so that the list is filled meanwhile;
        // deferred to its use when no thread is to spare.
        if (!picture.empty())
            m_firstPreview = std::async(std::launch::async | std::launch::deferred, [picture, desktop, shown] {
                CDecodedAhead ahead;
                // The file's stamp is read before decoding; with no stamp the decoded picture
                // stays empty and OfferFirstPreview refuses it.
                if (platform::ReadFileStamp(picture, ahead.File))
                    ahead.Picture = CWallpaperPreview::DecodePicture(picture, desktop, shown);
                return ahead;
            });
    };
    const std::string file = m_schemes->FileOf(name);
    // A read already started for this file is adopted and given the callback; one for another file
    // is dropped and a new read started.
    if (started && started->File() == file) {
        m_schemeRead = std::move(started);
        m_schemeRead->Then(std::move(decodeFirstPreview));
        return;
    }
    started.reset();
    m_schemeRead = std::make_unique<CImageSchemeRead>(file, std::move(decodeFirstPreview));
}

// The file read ahead serves when it is this one; a read of another is dropped.
bool TImagesPage::ReadScheme(const std::string& file, std::string& error)
{
    // Moved out, so no read stays pending after this call either way.
    std::unique_ptr<CImageSchemeRead> ahead = std::move(m_schemeRead);
    if (ahead && ahead->File() == file) {
        // Take fills the set from the read, waiting for it if needed, and reports its error.
        return ahead->Take(m_models.ImageSet, error);
    }
    ahead.reset();
    // A preview decoded for another scheme is dropped with its read.
    m_firstPreview = {};
    // Loaded on the spot when nothing was read ahead for this file.
    if (m_models.ImageSet.LoadFromXMLFile(file)) return true;
    error = m_models.ImageSet.GetErrMsg();
    return false;
}

void TImagesPage::SaveListToScheme(const std::string& name)
{
    // An unreadable scheme whose list is still empty keeps its file.
    if (name == m_unreadableScheme && m_ui->ImgListView->topLevelItemCount() == 0) return;
    ListViewToImageSet();
    // KeepSchemeFile decides whether the file can stay as it is; only otherwise is the set saved.
    if (KeepSchemeFile(m_models.ImageSet, m_schemes->FileOf(name))) return;
    // A successful save makes the scheme readable again.
    if (m_schemes->Save(m_models.ImageSet, name) && name == m_unreadableScheme) m_unreadableScheme.clear();
}

void TImagesPage::ImgSchemeCBChange(bool withSender)
{
    QComboBox& combo = *m_ui->ImgSchemeCB;
    // With no schemes the list is emptied.
    if (combo.count() == 0) {
        LastLoadedImageScheme.clear();
        m_models.ImageSet.Clear();
    } else {
        const std::string name = combo.currentText().toStdString();
        // Only a change by the user saves the list of the scheme shown before.
        if (withSender && !LastLoadedImageScheme.empty()) SaveListToScheme(LastLoadedImageScheme);
        // An empty name gives an empty set.
        if (!name.empty()) LoadScheme(name);
        else m_models.ImageSet.Clear();
        LastLoadedImageScheme = name;
    }
    ImageSetToListView();
}

void TImagesPage::ImgSchemeNewBtnClick()
{
    // A new scheme starts empty; the hint comes only when it was created.
    CImageSet empty;
    std::string name;
    if (m_schemes->New(empty, name)) ShowNewSchemeHint(name);
}

// Visible within its window means this page is the one shown.
bool TImagesPage::IsCurrentPage() const { return isVisibleTo(window()); }

void TImagesPage::ShowNewSchemeHint(const std::string& name)
{
    // The hint is given only while the page is shown and its list is empty.
    if (!IsCurrentPage() || m_ui->ImgListView->topLevelItemCount() != 0) return;
    const std::string text = "New image scheme \"" + name
                             + "\" was created.\n\nPress \"Add\" button to add images to the list.\n";
    // The first time the add button flashes with the hint; after that a message box is shown and
    // the button gets the focus.
    if (!NewImageSchemeHintShown) {
        m_frame.ShowHintAndFlashBtn(m_ui->ImgAddBtn, text);
        NewImageSchemeHintShown = true;
    } else {
        ShowMessageDlg(EBeep::Default, EMsgType::Information, text, EMsgButtons::Ok);
        m_ui->ImgAddBtn->setFocus();
    }
}

void TImagesPage::ImgSchemeSaveBtnClick()
{
    // SaveAs asks for the name and writes through WriteListAsScheme.
    m_schemes->SaveAs([this](const std::string& name) { return WriteListAsScheme(name); });
}

bool TImagesPage::WriteListAsScheme(const std::string& name)
{
    ListViewToImageSet();
    // A failed write is reported by SaveOrReport and returns false to SaveAs.
    if (!m_schemes->SaveOrReport(m_models.ImageSet, name)) return false;
    if (name == m_unreadableScheme) m_unreadableScheme.clear();
    return true;
}

void TImagesPage::ImgSchemeDeleteBtnClick()
{
    // DeleteCurrent is told whether the list holds pictures; deleting the unreadable scheme clears
    // its mark.
    m_schemes->DeleteCurrent(m_ui->ImgListView->topLevelItemCount() != 0, [this](const std::string& name) {
        if (name == m_unreadableScheme) m_unreadableScheme.clear();
    });
}

// ---------------------------------------------------------------------------
// The wallpaper preview

void TImagesPage::HidePreview() { m_ui->PreviewImage->hide(); }

void TImagesPage::ShowPreview() { m_ui->PreviewImage->show(); }

void TImagesPage::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Both flags are cleared; only a preview that was asked for while waiting for the paint is
    // queued.
    if (!std::exchange(m_previewAfterPaint, false) || !std::exchange(m_previewPending, false)) return;
    // The zero timer runs the preview after this paint has finished.
    QTimer::singleShot(0, this, [this] { PreviewSelectedImage(); });
}

void TImagesPage::PreviewSelectedImage()
{
    // Before the first paint the request is only noted, and paintEvent starts it.
    if (m_previewAfterPaint) {
        m_previewPending = true;
        return;
    }
    const CImageRec* record = ImgListViewMgr->SelectedRecord();
    if (record == nullptr) {
        HidePreview();
        return;
    }
    const TColor color = BackgroundColor();
    const int style = SelectedWallpaperStyle();
    // The finder may find the picture under another name than the one stored.
    const std::string file = FindPicture(record->ImageFileName);
    if (file.empty()) {
        HidePreview();
        // The item is removed later through RemoveSelectedItemLater, outside this handler.
        if (ShowMessageDlg(kQuestionBeep, EMsgType::Confirmation, kImageMissingQuestion, EMsgButtons::YesNo)
            == EMsgResult::Yes)
            RemoveSelectedItemLater(*m_ui->ImgListView, [this] { ImgRemoveBtnClick(); });
        return;
    }
    // The same picture, colour and style as last drawn show the pixmap already in the label.
    if (file == LastPreviewFile && color == LastPreviewColor && style == LastPreviewStyle) {
        ShowPreview();
        return;
    }
    // On failure the last file, colour and style stay as they were.
    if (PreviewWallpaper(file, color, style)) {
        ShowPreview();
        LastPreviewFile = file;
        LastPreviewColor = color;
        LastPreviewStyle = style;
    }
}

// The preview is hidden before an item is removed, so the preview of the item
// selected after the removal stays in view.
bool TImagesPage::PreviewWallpaper(const std::string& fileName, TColor color, int style)
{
    if (m_preview.IsDrawn(fileName, color, style)) return false;
    // Its thread sets m_firstPreview until the scheme read ahead is taken.
    if (!m_schemeRead && m_firstPreview.valid()) OfferFirstPreview(fileName);
    // A picture that cannot be loaded hides the preview and offers removal of its row.
    if (!m_preview.LoadPicture(fileName)) {
        HidePreview();
        if (ShowMessageDlg(kAsteriskBeep, EMsgType::Confirmation, kImageLoadQuestion, EMsgButtons::YesNo)
            == EMsgResult::Yes)
            RemoveSelectedItemLater(*m_ui->ImgListView, [this] { ImgRemoveBtnClick(); });
        return false;
    }
    if (!m_preview.Draw(color, style)) return false;
    QLabel& image = *m_ui->PreviewImage;
    image.clear();
    const qreal ratio = image.devicePixelRatioF();
    // Scaled to the label's size in device pixels, ignoring the aspect ratio, then marked with the
    // ratio so it shows at the label's logical size.
    QPixmap shown = QPixmap::fromImage(m_preview.Desktop().ToQImage().scaled(
        image.size() * ratio, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    shown.setDevicePixelRatio(ratio);
    image.setPixmap(shown);
    return true;
}

void TImagesPage::OfferFirstPreview(const std::string& fileName)
{
    // get waits for the decode or runs a deferred one now, and leaves the future empty.
    CDecodedAhead ahead = m_firstPreview.get();
    CPreviewPicture& picture = ahead.Picture;
    platform::TFileStamp file;
    // Taken only when it was decoded for the current desktop and shown sizes and the file's stamp
    // has not changed since the decode.
    if (picture.File.empty() || picture.DesktopSize != m_preview.DesktopSize()
        || picture.ShownSize != m_preview.ShownSize() || !platform::ReadFileStamp(fileName, file) || file != ahead.File)
        return;
    // The name becomes the one LoadPicture is given, as the decode used the name expanded from the
    // program folder.
    picture.File = fileName;
    m_preview.Offer(std::move(picture));
    platform::TraceStep("First preview decoded ahead taken over");
}

// Each change of style draws the preview again.
void TImagesPage::ImgWallpaperStyleRadioBtnsClick() { PreviewSelectedImage(); }

void TImagesPage::ImgBkgColorPanelClick()
{
    // A new colour is previewed only under styles where it shows around the picture.
    if (ChooseControlColor(*m_ui->ImgBkgColorPanel) && ColorShowsAround(SelectedWallpaperStyle()))
        PreviewSelectedImage();
}

void TImagesPage::ImgApplyWallpaperBtnClick()
{
    const CImageRec* record = ImgListViewMgr->SelectedRecord();
    // Applies only while a row is selected and its preview is shown.
    if (record == nullptr || m_ui->PreviewImage->isHidden()) return;
    CCommandObject command;
    command.SetCommand("SetWallpaper");
    // The name stored in the row is sent, not the one the finder resolved.
    command.Parameters.SetValue("IMAGE", record->ImageFileName);
    command.Parameters.SetValue("STYLE", StyleWord(SelectedWallpaperStyle()));
    // The colour is sent as a hex string.
    command.Parameters.SetValue("BKGCOLOR", ColorToHexStr(BackgroundColor()));
    m_frame.RunSingleCommand(command, false);
}

void TImagesPage::ImgClearWallpaperBtnClick()
{
    CCommandObject command;
    command.SetCommand("ClearWallpaper");
    // Clearing needs no parameters and no selection.
    m_frame.RunSingleCommand(command, false);
}
