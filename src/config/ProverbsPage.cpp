/*
 * Connects the proverb settings models to the page's widgets and keeps the list view as the
 * working copy of the current scheme. ProverbOptionsToControls refills the scheme combo, and the
 * refill ends in PvbSchemeCBChange(false), which loads the scheme file into ProverbSet and copies
 * its records into the list. After that, the add, modify, remove and move handlers edit only the
 * list, and the memos show or collect one proverb at a time. The m_changeDetached flag is raised
 * around selection changes made from code, so that they only show the selected proverb and skip
 * PvbListViewChange. Each memo's font and alignment live in a TMemoLook until MemosToOptions
 * writes them into a CProverbOptions.
 */
#include "config/ProverbsPage.h"

#include "ui_ProverbsPage.h"

#include "config/ControlEvents.h"
#include "config/ListHelpers.h"
#include "config/ProverbOptionsTab.h"
#include "config/SchemeCombo.h"
#include "engine/FontConvert.h"
#include "model/PrjEnv.h"
#include "platform/Conversions.h"
#include "platform/gui/Dialogs.h"

#include <QButtonGroup>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QTextOption>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Stored as SchemeName when the combo is empty and CurrentName therefore returns an empty string.
const char kNoNameScheme[] = "(NoName)";
const char kSelectProverbReminder[] = "Hint:\nPlease select a proverb in the list!";
const CListQuestion kRemoveQuestion = {
    platform::EBeep::Question, platform::EMsgType::Warning,
    "Remove current selected proverb from the list?\n\n(This reminder will show only once)"};
const CListQuestion kRemoveAllQuestion = {platform::EBeep::Question, platform::EMsgType::Warning,
                                          "Are you sure to remove all proverb items from the list?"};
// NewRefusesNone is true, so CSchemeCombo::New passes noneAllowed false to AskName and a new
// proverb scheme cannot be named "(None)".
const CSchemeTexts kSchemeTexts = {"Create new proverb scheme...", "Save current proverb scheme as...",
                                   "Scheme already exists, overwrite?", "Delete current proverb scheme \"",
                                   /*NewRefusesNone=*/true};
const char kTextPlaceholder[] = "Type proverb text here.";
const char kOriginPlaceholder[] = "Type proverb origin here.";
// PreviewProverbEffect draws this fixed sample rather than a list entry, so the preview also works
// while the list is empty.
const char kSampleText[] = "Morvale Wallpaper Changer";
const char kSampleOrigin[] = "Morvale Studio";

// Maps a CRowAlignment value to a Qt flag, and any unknown value falls back to left. MemoAlignment
// performs the reverse mapping.
Qt::Alignment ToQtAlignment(int alignment)
{
    switch (alignment) {
    case CRowAlignment::CENTER: return Qt::AlignHCenter;
    case CRowAlignment::RIGHT: return Qt::AlignRight;
    default: return Qt::AlignLeft;
    }
}

// QColor built from three channels keeps its default full alpha, so the memo colours are always
// opaque.
QColor ToQColor(TColor color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

} // namespace

// setupUi must run before anything touches ui. The scheme combo receives the folder and extension
// getters as member pointers, and every combo change it reports is routed to PvbSchemeCBChange.
TProverbsPage::TProverbsPage(CSettingsModels& models, ISettingsFrame& frame, QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TProverbsPage>()), m_models(models), m_frame(frame)
{
    ui->setupUi(this);
    m_optionsTab = new TProverbOptionsTab(m_models.ProverbOptions, ui->PvbOptTabSheet);
    auto* optionsLayout = new QVBoxLayout(ui->PvbOptTabSheet);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    optionsLayout->addWidget(m_optionsTab);
    m_pvbListViewMgr = new ListViewManager<CProverbRec>(*ui->PvbListView);
    m_schemes = std::make_unique<CSchemeCombo>(*ui->PvbSchemeCB, *CPrjEnv::GetInstance(),
                                               &CPrjEnv::GetProverbSchemePath, &CPrjEnv::GetProverbSchemeExt,
                                               kSchemeTexts, [this](bool bySender) { PvbSchemeCBChange(bySender); });

    // Both memos start with the fonts of a default-constructed CProverbOptions, and the centre and
    // right alignments set below are only initial values. ProverbOptionsToControls later replaces
    // them with the model's values.
    m_textLook = {ui->PvbTextMemo, new QButtonGroup(this), CProverbOptions().TextFont};
    m_originLook = {ui->PvbOriginMemo, new QButtonGroup(this), CProverbOptions().OriginFont};
    SetUpMemo(m_textLook, ui->PvbTextAlignLeftBtn, ui->PvbTextAlignCenterBtn, ui->PvbTextAlignRightBtn);
    SetUpMemo(m_originLook, ui->PvbOriginAlignLeftBtn, ui->PvbOriginAlignCenterBtn, ui->PvbOriginAlignRightBtn);
    SetMemoAlignment(m_textLook, CRowAlignment::CENTER);
    SetMemoAlignment(m_originLook, CRowAlignment::RIGHT);
    // The handlers are connected only after the initial alignments are set, so checking those
    // buttons here reaches no handler.
    ConnectHandlers();
}

TProverbsPage::~TProverbsPage() = default;

// The group ids are CRowAlignment values, which lets SetMemoAlignment find a button from an
// alignment value. The event filter installed here keeps Enter out of the memos.
void TProverbsPage::SetUpMemo(TMemoLook& look, QAbstractButton* left, QAbstractButton* center,
                              QAbstractButton* right)
{
    look.AlignButtons->addButton(left, CRowAlignment::LEFT);
    look.AlignButtons->addButton(center, CRowAlignment::CENTER);
    look.AlignButtons->addButton(right, CRowAlignment::RIGHT);
    QPalette palette = look.Memo->palette();
    palette.setColor(QPalette::Base, ToQColor(clSilver));
    look.Memo->setPalette(palette);
    look.Memo->installEventFilter(this);
    SetMemoFont(look, look.Font);
}

void TProverbsPage::ConnectHandlers()
{
    // Only a combo change made by the user arrives here, with bySender true. Refills from code
    // reach PvbSchemeCBChange through the CSchemeCombo callback with false.
    connect(ui->PvbSchemeCB, &QComboBox::currentIndexChanged, this, [this] { PvbSchemeCBChange(true); });
    connect(ui->PvbSchemeNewBtn, &QPushButton::clicked, this, [this] { PvbSchemeNewBtnClick(); });
    connect(ui->PvbSchemeSaveBtn, &QPushButton::clicked, this, [this] { PvbSchemeSaveAsBtnClick(); });
    connect(ui->PvbSchemeDeleteBtn, &QPushButton::clicked, this, [this] { PvbSchemeDeleteBtnClick(); });
    connect(ui->PvbListView, &QTreeWidget::itemSelectionChanged, this, [this] { OnListSelectionChanged(); });
    OnKeyUp(*ui->PvbListView, [this](int key) { PvbListViewKeyUp(key); });
    connect(ui->PvbUpBtn, &QToolButton::clicked, this, [this] { PvbUpBtnClick(); });
    connect(ui->PvbDownBtn, &QToolButton::clicked, this, [this] { PvbDownBtnClick(); });
    connect(ui->PvbRemoveBtn, &QPushButton::clicked, this, [this] { PvbRemoveBtnClick(); });
    connect(ui->PvbRemoveAllBtn, &QPushButton::clicked, this, [this] { PvbRemoveAllBtnClick(); });
    connect(ui->PvbResetBtn, &QPushButton::clicked, this, [this] { PvbResetBtnClick(); });
    connect(ui->PvbAddBtn, &QPushButton::clicked, this, [this] { PvbAddBtnClick(); });
    connect(ui->PvbModifyBtn, &QPushButton::clicked, this, [this] { PvbModifyBtnClick(); });

    // The alignment follows the button that becomes checked.
    const std::pair<QToolButton*, void (TProverbsPage::*)()> alignButtons[] = {
        {ui->PvbTextAlignLeftBtn, &TProverbsPage::PvbTextAlignLeftBtnClick},
        {ui->PvbTextAlignCenterBtn, &TProverbsPage::PvbTextAlignCenterBtnClick},
        {ui->PvbTextAlignRightBtn, &TProverbsPage::PvbTextAlignRightBtnClick},
        {ui->PvbOriginAlignLeftBtn, &TProverbsPage::PvbOriginAlignLeftBtnClick},
        {ui->PvbOriginAlignCenterBtn, &TProverbsPage::PvbOriginAlignCenterBtnClick},
        {ui->PvbOriginAlignRightBtn, &TProverbsPage::PvbOriginAlignRightBtnClick},
    };
    for (const auto& [button, handler] : alignButtons)
        OnChecked(*button, [this, handler = handler] { (this->*handler)(); });
    connect(ui->PvbTextFontBtn, &QToolButton::clicked, this, [this] { PvbTextFontBtnClick(); });
    connect(ui->PvbOriginFontBtn, &QToolButton::clicked, this, [this] { PvbOriginFontBtnClick(); });
    connect(ui->ProverbsPageControl, &QTabWidget::currentChanged, this,
            [this](int index) { ProverbsPageControlChange(index); });

    // The check runs only if SetPositionConflictCheck has stored one. Calling an empty
    // std::function would throw.
    connect(m_optionsTab, &TProverbOptionsTab::PositionChosen, this, [this] {
        if (m_positionConflictCheck) m_positionConflictCheck();
    });
    connect(m_optionsTab, &TProverbOptionsTab::PreviewWanted, this, [this] { PreviewProverbEffect(); });
    connect(m_optionsTab, &TProverbOptionsTab::ResetToDefaultConfirmed, this,
            [this] { PvbOptResetToDefaultConfirmed(); });
}

bool TProverbsPage::eventFilter(QObject* watched, QEvent* event)
{
    // Only key presses on the two memos are filtered, and every other event is passed on
    // unchanged. Returning true for Enter drops the key, but pasted text can still bring line
    // breaks, which MemoText and ValidateProverbInput handle.
    if ((watched == ui->PvbTextMemo || watched == ui->PvbOriginMemo) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Enter does not start a new line in the memos.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) return true;
    }
    return QWidget::eventFilter(watched, event);
}

// ---- transfers ----

void TProverbsPage::ProverbOptionsToControls()
{
    const CProverbOptions& options = m_models.ProverbOptions;
    // Fill refills the combo and then calls PvbSchemeCBChange(false). That call loads the named
    // scheme into the list without first saving the list that was shown before.
    m_schemes->Fill(options.SchemeName);
    SetMemoAlignment(m_textLook, options.TextAlignment.value);
    SetMemoAlignment(m_originLook, options.OriginAlignment.value);
    SetMemoFont(m_textLook, options.TextFont);
    SetMemoFont(m_originLook, options.OriginFont);
    m_optionsTab->OptionsToControls(options);
}

void TProverbsPage::ControlsToProverbOptions()
{
    CProverbOptions& options = m_models.ProverbOptions;
    const std::string scheme = m_schemes->CurrentName();
    // Example: with the combo empty, CurrentName returns "", so "(NoName)" is stored.
    options.SchemeName = scheme.empty() ? kNoNameScheme : scheme;
    MemosToOptions(options);
    m_optionsTab->ControlsToOptions(options);
}

void TProverbsPage::MemosToOptions(CProverbOptions& options) const
{
    // Fonts come from the TMemoLook copies, while alignments are read back from each memo's
    // document.
    options.TextAlignment.value = MemoAlignment(m_textLook);
    options.TextFont = m_textLook.Font;
    options.OriginAlignment.value = MemoAlignment(m_originLook);
    options.OriginFont = m_originLook.Font;
}

void TProverbsPage::ProverbSetToListView()
{
    // The rollback restores the flag's old value when the method returns. Until then, the clear,
    // the adds and the row selection below only show the selected proverb.
    const QScopedValueRollback<bool> detached(m_changeDetached, true);
    ui->PvbListView->clear();
    const CProverbSet& set = m_models.ProverbSet;
    // The list receives clones, so edits in the list leave ProverbSet untouched until
    // ListViewToProverbSet rebuilds it.
    for (int i = 0; i < set.GetCount(); ++i) m_pvbListViewMgr->AddItem(std::unique_ptr<CProverbRec>(set.CloneAt(i)));
    // The memos are cleared first. Selecting row 0 then fills them with the first proverb, and an
    // empty list leaves them blank.
    ClearProverbEdit();
    if (m_pvbListViewMgr->Count() > 0) SelectListRow(*ui->PvbListView, 0);
}

void TProverbsPage::ListViewToProverbSet()
{
    CProverbSet& set = m_models.ProverbSet;
    set.Clear();
    for (const CProverbRec* record : m_pvbListViewMgr->Records())
        set.AddOwned(new CProverbRec(record->Text, record->Origin));
}

void TProverbsPage::PreviewProverbEffect()
{
    // The preview combines the memos' fonts and alignments with the tab's preview options in a
    // local CProverbOptions, so the model is not changed.
    const CProverbRec sample(kSampleText, kSampleOrigin);
    CProverbOptions options;
    MemosToOptions(options);
    m_optionsTab->ControlsToPreviewOptions(options);
    m_optionsTab->DrawPreview(sample, options);
}

// The state ends as soon as the list gains an item, because the count is then above zero.
bool TProverbsPage::SchemeFileUnreadable() const { return m_schemeLoadFailed && m_pvbListViewMgr->Count() == 0; }

int TProverbsPage::ProverbPositionFromButtons() const
{
    const int position = m_optionsTab->PositionFromButtons();
    // A negative result from the tab is treated as no button being down.
    return position >= 0 ? position : int(CSquarePosition::RIGHTTOP);
}

void TProverbsPage::SetPositionConflictCheck(std::function<void()> check)
{
    m_positionConflictCheck = std::move(check);
}

// ---- memos ----

void TProverbsPage::SetMemoAlignment(TMemoLook& look, int alignment)
{
    // An alignment with no button in the group returns without changing the memo.
    QAbstractButton* button = look.AlignButtons->button(alignment);
    if (button == nullptr) return;
    button->setChecked(true);
    QTextDocument& document = *look.Memo->document();
    // The default text option applies to the whole document, so every line of a memo shares the
    // single alignment the options store.
    QTextOption option = document.defaultTextOption();
    option.setAlignment(ToQtAlignment(alignment));
    document.setDefaultTextOption(option);
}

int TProverbsPage::MemoAlignment(const TMemoLook& look)
{
    const Qt::Alignment alignment = look.Memo->document()->defaultTextOption().alignment();
    // Centre is tested before right, and anything else counts as left. Example: a memo set through
    // ToQtAlignment(RIGHT) holds AlignRight and yields RIGHT.
    if (alignment & Qt::AlignHCenter) return CRowAlignment::CENTER;
    if (alignment & Qt::AlignRight) return CRowAlignment::RIGHT;
    return CRowAlignment::LEFT;
}

void TProverbsPage::SetMemoFont(TMemoLook& look, const TFont& font)
{
    look.Font = font;
    look.Memo->setFont(ToQFont(font));
    QPalette palette = look.Memo->palette();
    // QFont carries no colour, so the font's colour goes to the palette's Text role.
    palette.setColor(QPalette::Text, ToQColor(font.Color));
    look.Memo->setPalette(palette);
}

void TProverbsPage::ChooseMemoFont(TMemoLook& look)
{
    // The dialog edits a copy, so cancelling leaves both the TMemoLook and the memo unchanged.
    TFont font = look.Font;
    if (platform::Dialogs().ChooseFont(font)) SetMemoFont(look, font);
}

void TProverbsPage::PvbTextAlignLeftBtnClick() { SetMemoAlignment(m_textLook, CRowAlignment::LEFT); }
void TProverbsPage::PvbTextAlignCenterBtnClick() { SetMemoAlignment(m_textLook, CRowAlignment::CENTER); }
void TProverbsPage::PvbTextAlignRightBtnClick() { SetMemoAlignment(m_textLook, CRowAlignment::RIGHT); }
void TProverbsPage::PvbOriginAlignLeftBtnClick() { SetMemoAlignment(m_originLook, CRowAlignment::LEFT); }
void TProverbsPage::PvbOriginAlignCenterBtnClick() { SetMemoAlignment(m_originLook, CRowAlignment::CENTER); }
void TProverbsPage::PvbOriginAlignRightBtnClick() { SetMemoAlignment(m_originLook, CRowAlignment::RIGHT); }
void TProverbsPage::PvbTextFontBtnClick() { ChooseMemoFont(m_textLook); }
void TProverbsPage::PvbOriginFontBtnClick() { ChooseMemoFont(m_originLook); }

// A memo's line break stands for the pair CR LF, the stored form of a line
// break: the input check blanks the LF, and the renderer still breaks the line
// at the CR. Shown again, a CR (with the blank that replaced its LF, or with a
// LF from elsewhere) is a line break of the memo.
std::string TProverbsPage::MemoText(const QPlainTextEdit& memo)
{
    QString text = memo.toPlainText();
    // Example: memo text "a\nb" becomes "a\r\nb". ValidateProverbInput then blanks the LF, giving
    // "a\r b".
    text.replace(QChar('\n'), QStringLiteral("\r\n"));
    return text.toStdString();
}

void TProverbsPage::SetMemoText(QPlainTextEdit& memo, const std::string& text)
{
    QString shown = QString::fromStdString(text);
    // The order matters. "\r\n" and "\r " are replaced before any lone CR; otherwise "\r\n" would
    // become two line breaks. Example: "a\r b" is shown as "a\nb", although a real blank after a
    // CR is lost this way.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    shown.replace(QStringLiteral("\r "), QStringLiteral("\n"));
    shown.replace(QChar('\r'), QChar('\n'));
    memo.setPlainText(shown);
    // Clearing the modified flag lets PvbModifyBtnClick notice only edits the user made
    // afterwards.
    memo.document()->setModified(false);
}

void TProverbsPage::PromptIn(QPlainTextEdit& memo, const char* placeholder)
{
    memo.setPlainText(placeholder);
    // The whole placeholder is selected, so the first keystroke replaces it.
    memo.selectAll();
    memo.setFocus();
}

void TProverbsPage::ClearProverbEdit()
{
    ui->PvbTextMemo->clear();
    ui->PvbOriginMemo->clear();
}

void TProverbsPage::ShowSelectedProverb()
{
    const CProverbRec* record = m_pvbListViewMgr->SelectedRecord();
    if (record == nullptr) {
        ClearProverbEdit();
        return;
    }
    SetMemoText(*ui->PvbTextMemo, record->Text);
    SetMemoText(*ui->PvbOriginMemo, record->Origin);
}

bool TProverbsPage::ValidateProverbInput(std::string& text, std::string& origin)
{
    // Each memo is converted to the stored form and then trimmed, before the emptiness test.
    std::string newText = platform::Trim(MemoText(*ui->PvbTextMemo));
    std::string newOrigin = platform::Trim(MemoText(*ui->PvbOriginMemo));
    if (newText.empty()) {
        ShowErrorDlg("Proverb text can't be empty.");
        PromptIn(*ui->PvbTextMemo, kTextPlaceholder);
        return false;
    }
    // The LF is blanked only after the empty test, so a text of nothing but line breaks has
    // already been trimmed away and rejected.
    ReplaceCharWithBlank(newText, '\n');
    // An empty origin is accepted only when the user answers Yes. Answering No moves the focus to
    // the origin memo with a placeholder.
    if (newOrigin.empty() &&
        ShowMessageDlg(platform::EBeep::Question, platform::EMsgType::Confirmation,
                       "Proverb origin is missing.\n\nDo you wish to add this proverb without origin?",
                       platform::EMsgButtons::YesNo)
            == platform::EMsgResult::No) {
        PromptIn(*ui->PvbOriginMemo, kOriginPlaceholder);
        return false;
    }
    ReplaceCharWithBlank(newOrigin, '\n');
    // A duplicate must match an existing record exactly, in both text and origin, in their stored
    // forms.
    if (IsInList(newText, newOrigin)) {
        m_frame.ShowHintAndFlashBtn(
            ui->PvbResetBtn,
            "This proverb already exist in the list.\n\nIf you want to add a new proverb, please follow these "
            "steps:\n  (1) Press \"Reset\" button to clear content.\n  (2) Type in proverb text and its origin.\n  "
            "(3) Press \"Add\" button to add the new proverb.\n");
        return false;
    }
    // The output parameters are written only on success.
    text = newText;
    origin = newOrigin;
    return true;
}

bool TProverbsPage::IsInList(const std::string& text, const std::string& origin) const
{
    const std::vector<const CProverbRec*> records = m_pvbListViewMgr->Records();
    return std::any_of(records.begin(), records.end(), [&](const CProverbRec* record) {
        return record->Text == text && record->Origin == origin;
    });
}

void TProverbsPage::PvbAddBtnClick()
{
    std::string text, origin;
    if (!ValidateProverbInput(text, origin)) return;
    {
        // The flag is raised around the add and the selection so the new row is shown without
        // running PvbListViewChange. The reset afterwards clears the memos for the next proverb.
        const QScopedValueRollback<bool> detached(m_changeDetached, true);
        m_pvbListViewMgr->AddItem(std::make_unique<CProverbRec>(text, origin));
        SelectListRow(*ui->PvbListView, m_pvbListViewMgr->Count() - 1);
    }
    PvbResetBtnClick();
}

void TProverbsPage::PvbModifyBtnClick()
{
    // The modified flags are raised by user edits and cleared by SetMemoText, so pressing Modify
    // right after selecting a proverb only shows this hint.
    if (!ui->PvbTextMemo->document()->isModified() && !ui->PvbOriginMemo->document()->isModified()) {
        ShowMessageDlg(platform::EBeep::Default, platform::EMsgType::Information,
                       "No modification detected.\n\nPlease modify current proverb text && its origin\nand then press "
                       "this button to update.\n",
                       platform::EMsgButtons::Ok);
        return;
    }
    std::string text, origin;
    if (!ValidateProverbInput(text, origin)) return;
    QTreeWidgetItem* item = SelectedListItem(*ui->PvbListView);
    CProverbRec* record = ListViewManager<CProverbRec>::RecordOf(item);
    // Without a selected row, a validated input is dropped and nothing changes.
    if (record == nullptr) return;
    record->SetText(text);
    record->SetOrigin(origin);
    // The row is redrawn, and the memos are refilled with the stored form. Refilling also clears
    // the modified flags, so a second press without new edits reports no modification.
    m_pvbListViewMgr->RefreshItem(item);
    SetMemoText(*ui->PvbTextMemo, record->Text);
    SetMemoText(*ui->PvbOriginMemo, record->Origin);
}

void TProverbsPage::PvbResetBtnClick()
{
    ClearProverbEdit();
    ui->PvbTextMemo->setFocus();
}

// ---- the list ----

void TProverbsPage::OnListSelectionChanged()
{
    // When nothing is selected, the memos keep what they show.
    if (QTreeWidgetItem* item = SelectedListItem(*ui->PvbListView)) PvbListViewSelectItem(item);
    // Only selection changes the user makes reach KeepListSelection with the remembered index.
    if (!m_changeDetached) PvbListViewChange();
}

void TProverbsPage::PvbListViewSelectItem(QTreeWidgetItem*) { ShowSelectedProverb(); }

void TProverbsPage::PvbListViewChange() { KeepListSelection(*ui->PvbListView, m_lastSelectedProverbIndex); }

void TProverbsPage::PvbListViewKeyUp(int key)
{
    // RunListKey receives the reset and remove handlers as the actions a key can trigger.
    RunListKey(key, [this] { PvbResetBtnClick(); }, [this] { PvbRemoveBtnClick(); });
}

void TProverbsPage::PvbUpBtnClick() { MoveListItemUpOrRemind(*ui->PvbListView, m_frame, kSelectProverbReminder); }

void TProverbsPage::PvbDownBtnClick() { MoveListItemDownOrRemind(*ui->PvbListView, m_frame, kSelectProverbReminder); }

void TProverbsPage::PvbRemoveBtnClick()
{
    QTreeWidget& view = *ui->PvbListView;
    // A null result means there is nothing to remove, so the method returns. When
    // DeleteListItemKeepingSelection returns false, the memos are cleared instead of showing a
    // neighbour.
    QTreeWidgetItem* item =
        ItemToRemove(view, m_frame, kSelectProverbReminder, m_proverbRemoveReminderShown, kRemoveQuestion);
    if (item == nullptr) return;
    const QScopedValueRollback<bool> detached(m_changeDetached, true);
    if (!DeleteListItemKeepingSelection(view, item)) ClearProverbEdit();
}

void TProverbsPage::PvbRemoveAllBtnClick()
{
    // The memos are cleared only when RemoveAllListItems reports that the list was emptied.
    if (RemoveAllListItems(*ui->PvbListView, kRemoveAllQuestion)) ClearProverbEdit();
}

// ---- schemes ----

void TProverbsPage::PvbSchemeCBChange(bool bySender)
{
    CProverbSet& set = m_models.ProverbSet;
    // An empty combo means there is no scheme. Every tracking field is reset and the list is
    // emptied.
    if (ui->PvbSchemeCB->count() == 0) {
        m_lastLoadedProverbScheme.clear();
        m_schemeLoadFailed = false;
        set.Clear();
        ProverbSetToListView();
        return;
    }
    const std::string name = ui->PvbSchemeCB->currentText().toStdString();
    // The list is written back to the previously loaded scheme only when the user made the switch
    // and a scheme was loaded before. It is also skipped when the unread scheme has stayed empty.
    // Example: switching to a scheme whose file fails to load leaves the list empty and the
    // failure flag set, so a later switch away does not overwrite that file.
    if (bySender && !m_lastLoadedProverbScheme.empty() && !SchemeFileUnreadable()) {
        ListViewToProverbSet();
        // A switch reports no failure.
        m_schemes->Save(set, m_lastLoadedProverbScheme);
    }
    m_schemeLoadFailed = false;
    if (name.empty()) {
        set.Clear();
    } else if (!set.LoadFromXMLFile(m_schemes->FileOf(name))) {
        // What the set held belongs to the scheme shown before.
        set.Clear();
        m_schemeLoadFailed = true;
    }
    // The name is recorded even when loading failed, so the next switch knows which scheme the
    // empty list belongs to.
    m_lastLoadedProverbScheme = name;
    ProverbSetToListView();
}

void TProverbsPage::PvbSchemeNewBtnClick()
{
    // New writes this empty set as the new scheme's file. It then saves the shown list to the old
    // scheme and refills the combo on the new name, which loads the empty file.
    CProverbSet empty;
    std::string name;
    // A false result also covers an existing name; in that case New has already switched to that
    // scheme, so no prompt follows.
    if (!m_schemes->New(empty, name)) return;
    ClearProverbEdit();
    ShowMessageDlg(platform::EBeep::Default, platform::EMsgType::Information,
                   "New proverb scheme \"" + name
                       + "\" was created.\n\nPlease follow these steps to add new proverb.\n  (1) Press \"Reset\" "
                         "button to clear content.\n  (2) Type in proverb text and origin.\n  (3) Press \"Add\" "
                         "button to add to the list.\n",
                   platform::EMsgButtons::Ok);
    PromptIn(*ui->PvbTextMemo, kTextPlaceholder);
}

void TProverbsPage::PvbSchemeSaveAsBtnClick()
{
    // The writer rebuilds ProverbSet from the list before saving. On success, Fill reloads the
    // saved file, which makes the new name the last loaded scheme.
    m_schemes->SaveAs([this](const std::string& name) {
        ListViewToProverbSet();
        return m_schemes->SaveOrReport(m_models.ProverbSet, name);
    });
}

// Confirmation is asked only when the list has items, so an empty scheme is deleted without a
// question.
void TProverbsPage::PvbSchemeDeleteBtnClick() { m_schemes->DeleteCurrent(m_pvbListViewMgr->Count() > 0); }

// ---- the options tab ----

void TProverbsPage::ProverbsPageControlChange(int index)
{
    // The preview is redrawn each time the options tab becomes the current tab.
    if (ui->ProverbsPageControl->widget(index) == ui->PvbOptTabSheet) PreviewProverbEffect();
}

// The scheme goes back to "Default" too, which drops unsaved changes to the list.
void TProverbsPage::PvbOptResetToDefaultConfirmed()
{
    m_models.ProverbOptions.Assign(m_models.DefProverbOptions);
    // Refilling the controls from the defaults reaches PvbSchemeCBChange with bySender false, so
    // the list is reloaded without being saved first.
    ProverbOptionsToControls();
    PreviewProverbEffect();
}
