/*
 * Runs the Email Checker settings page. It has two halves: an account list with edits for one
 * account, and the options tab of check method, actions, time-out and sound. The list holds clones
 * of the model's accounts through a ListViewManager. The edits are filled from the selected row
 * and validated before Add or Modify change the list. The model is rewritten from the list only by
 * ListViewToEmailAcntSet. The m_changeDetached flag keeps selection bookkeeping off while the list
 * is refilled or changed in code. The frame's controls-ready flag keeps sounds from playing during
 * an options reset.
 */
#include "config/EmailCheckerPage.h"

#include "config/ControlEvents.h"
#include "config/ListHelpers.h"
#include "config/SettingsFrame.h"
#include "config/SettingsModels.h"
#include "config/UpDownEdit.h"
#include "model/PrjEnv.h"
#include "platform/Conversions.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Sound.h"
#include "ui_EmailCheckerPage.h"

#include <QButtonGroup>
#include <QItemSelection>
#include <QScopedValueRollback>
#include <QTimer>

#include <utility>
#include <vector>

namespace {

const char kSelectAccountHint[] = "Hint:\nPlease select an email account in the list!";
const CListQuestion kRemoveQuestion = {
    platform::EBeep::Question, platform::EMsgType::Warning,
    "Remove current selected email account from the list?\n\n(This reminder will show only once)"};
const char kInvalidInputText[] = "Invalid input, please try again.";
const char kDefaultPortText[] = "110";
// Linux programs carry no extension, so the executables cannot be told apart by
// a name pattern: the dialog offers every file.
const char kProgramFilter[] = "All files (*)";

} // namespace

TEmailCheckerPage::TEmailCheckerPage(CSettingsModels& models, ISettingsFrame& frame, QWidget* parent)
    : QWidget(parent), ui(new Ui::TEmailCheckerPage), m_models(models), m_frame(frame),
      m_playSound(platform::PlaySoundFile)
{
    ui->setupUi(this);
    // The manager is bound to the tree widget, and every list change goes through it so records
    // and rows stay paired.
    m_listViewMgr = new ListViewManager<CEmailAcntRec>(*ui->EMCListView);

    m_methodGroup = new QButtonGroup(this);
    // The button ids are the CEmailChkMethod values, so checkedId can be stored as the method
    // unchanged.
    m_methodGroup->addButton(ui->EMCOptNoCheckActRB, CEmailChkMethod::NOCHECKACT);
    m_methodGroup->addButton(ui->EMCOptCheckActRB, CEmailChkMethod::CHECKACT);

    m_timeOut = new CUpDownEdit(*ui->EMCOptTimeOutEdit, *ui->EMCOptTimeOutUD);
    ConnectHandlers();
}

TEmailCheckerPage::~TEmailCheckerPage() = default;

void TEmailCheckerPage::SetSoundPlayer(std::function<bool(const std::string&)> player)
{
    // An empty function is allowed: EMCOptPlaySoundBtnClick then plays nothing.
    m_playSound = std::move(player);
}

void TEmailCheckerPage::ConnectHandlers()
{
    connect(ui->EMCListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // Single selection is enforced and the edits are filled first; the selection is
                // then recorded for KeepListSelection.
                EMCListViewSelectItem(selected);
                EMCListViewChange();
            });
    // Keys reach the list through RunListKey, which ties them to the reset and remove actions.
    OnKeyUp(*ui->EMCListView, [this](int key) { EMCListViewKeyUp(key); });
    connect(ui->EMCShowAdvancedOptionsBtn, &QToolButton::toggled, this, [this] { EMCShowAdvancedOptionsBtnClick(); });
    OnFocusEnter(*ui->EMCTitleEdit, [this] { EMCTitleEditEnter(); });
    OnFocusLeave(*ui->EMCPortEdit, [this] { EMCPortEditExit(); });
    connect(ui->EMCUpBtn, &QToolButton::clicked, this, [this] { EMCUpBtnClick(); });
    connect(ui->EMCDownBtn, &QToolButton::clicked, this, [this] { EMCDownBtnClick(); });
    connect(ui->EMCRemoveBtn, &QPushButton::clicked, this, [this] { EMCRemoveBtnClick(); });
    connect(ui->EMCResetBtn, &QPushButton::clicked, this, [this] { EMCResetBtnClick(); });
    connect(ui->EMCAddBtn, &QPushButton::clicked, this, [this] { EMCAddBtnClick(); });
    connect(ui->EMCModifyBtn, &QPushButton::clicked, this, [this] { EMCModifyBtnClick(); });

    OnChecked(*m_methodGroup, [this] { EMCOptMethodOfCheckGBClick(); });
    connect(ui->EMCOptLaunchSpecifiedProgramCB, &QCheckBox::toggled, this, [this] { EMCOptActionsEnableCheck(); });
    connect(ui->EMCOptPlaySoundCB, &QCheckBox::toggled, this, [this] { EMCOptActionsEnableCheck(); });
    OnFocusLeave(*ui->EMCOptTimeOutEdit, [this] { EMCOptTimeOutEditExit(); });
    connect(ui->EMCOptBrowseSpecifiedProgramBtn, &QPushButton::clicked, this,
            [this] { EMCOptBrowseSpecifiedProgramBtnClick(); });
    connect(ui->EMCOptSoundPrevBtn, &QToolButton::clicked, this, [this] { EMCOptSoundPrevBtnClick(); });
    connect(ui->EMCOptSoundNextBtn, &QToolButton::clicked, this, [this] { EMCOptSoundNextBtnClick(); });
    // activated fires only on a user pick, not when the code sets the index; the prev and next
    // buttons call the change handler themselves.
    connect(ui->EMCOptSoundCB, &QComboBox::activated, this, [this] { EMCOptSoundCBChange(); });
    connect(ui->EMCOptPlaySoundBtn, &QPushButton::clicked, this, [this] { EMCOptPlaySoundBtnClick(); });
    connect(ui->EMCOptResetToDefaultBtn, &QPushButton::clicked, this, [this] { EMCOptResetToDefaultBtnClick(); });
}

// ---- the account list ----

void TEmailCheckerPage::EmailAcntSetToListView()
{
    {
        // Holds off KeepListSelection for the whole refill; the rollback restores the old flag
        // value when the block ends.
        const QScopedValueRollback<bool> detached(m_changeDetached, true);
        ui->EMCListView->clear();
        const CEmailAcntSet& accounts = m_models.EmailAcntSet;
        for (int i = 0; i < accounts.GetCount(); ++i) {
            // The list owns clones, so edits in the list leave the model untouched until
            // ListViewToEmailAcntSet.
            QTreeWidgetItem* item = m_listViewMgr->AddItem(std::unique_ptr<CEmailAcntRec>(accounts.CloneAt(i)));
            if (item != nullptr) item->setCheckState(0, accounts.GetAt(i)->Enabled ? Qt::Checked : Qt::Unchecked);
        }
        ClearEmailAcntEdit();
        // Selects the first row, or none (-1) when the model has no accounts.
        SelectListRow(*ui->EMCListView, m_listViewMgr->Count() > 0 ? 0 : -1);
    }
}

void TEmailCheckerPage::ListViewToEmailAcntSet()
{
    CEmailAcntSet& accounts = m_models.EmailAcntSet;
    // The model's set is emptied and rebuilt in the list's row order, so moving a row changes the
    // stored order.
    accounts.Clear();
    for (int row = 0; row < m_listViewMgr->Count(); ++row) {
        auto account = std::make_unique<CEmailAcntRec>();
        // A row without a record still yields an account, one that starts default-constructed.
        if (const CEmailAcntRec* record = m_listViewMgr->RecordAt(row)) account->Assign(*record);
        // The enabled flag comes from the row's check box, not from the stored record.
        account->Enabled = ui->EMCListView->topLevelItem(row)->checkState(0) == Qt::Checked;
        // release hands the account to the set's AddOwned once the unique_ptr no longer needs to
        // hold it.
        accounts.AddOwned(account.release());
    }
}

void TEmailCheckerPage::EMCListViewSelectItem(const QItemSelection& selected)
{
    if (selected.isEmpty()) return;
    QTreeWidget& view = *ui->EMCListView;
    // The first newly selected index wins; any other selected rows are deselected, so at most one
    // row stays selected.
    QTreeWidgetItem* item = view.topLevelItem(selected.indexes().first().row());
    for (QTreeWidgetItem* other : view.selectedItems()) {
        if (other != item) other->setSelected(false);
    }
    ShowSelectedEmailAcnt();
}

void TEmailCheckerPage::EMCListViewChange()
{
    // Skipped while the list is refilled or changed in code.
    if (!m_changeDetached) KeepListSelection(*ui->EMCListView, m_lastSelectedIndex);
}

void TEmailCheckerPage::EMCListViewKeyUp(int key)
{
    RunListKey(key, [this] { EMCResetBtnClick(); }, [this] { EMCRemoveBtnClick(); });
}

void TEmailCheckerPage::EMCUpBtnClick() { MoveListItemUpOrRemind(*ui->EMCListView, m_frame, kSelectAccountHint); }

void TEmailCheckerPage::EMCDownBtnClick() { MoveListItemDownOrRemind(*ui->EMCListView, m_frame, kSelectAccountHint); }

// ---- the account edits ----

std::string TEmailCheckerPage::TrimmedText(const QLineEdit& edit) const
{
    return platform::Trim(edit.text().toStdString());
}

void TEmailCheckerPage::ClearModifiedMarks()
{
    // The five account edits share one modified mark each, so Modify can tell whether the user
    // typed anything.
    for (QLineEdit* edit : {ui->EMCPOP3ServerEdit, ui->EMCUserIDEdit, ui->EMCPasswordEdit, ui->EMCTitleEdit,
                            ui->EMCPortEdit}) {
        edit->setModified(false);
    }
}

bool TEmailCheckerPage::AnyAccountEditModified() const
{
    for (const QLineEdit* edit : {ui->EMCPOP3ServerEdit, ui->EMCUserIDEdit, ui->EMCPasswordEdit, ui->EMCTitleEdit,
                                  ui->EMCPortEdit}) {
        if (edit->isModified()) return true;
    }
    return false;
}

void TEmailCheckerPage::ClearEmailAcntEdit()
{
    ui->EMCPOP3ServerEdit->clear();
    ui->EMCUserIDEdit->clear();
    ui->EMCPasswordEdit->clear();
    ui->EMCTitleEdit->clear();
    // The port edit is reset to the default port text rather than emptied.
    ui->EMCPortEdit->setText(kDefaultPortText);
    ClearModifiedMarks();
}

void TEmailCheckerPage::ShowSelectedEmailAcnt()
{
    // With no selected row the edits are cleared instead.
    const CEmailAcntRec* record = m_listViewMgr->SelectedRecord();
    if (record == nullptr) {
        ClearEmailAcntEdit();
        return;
    }
    ui->EMCPOP3ServerEdit->setText(QString::fromStdString(record->POP3Server));
    ui->EMCUserIDEdit->setText(QString::fromStdString(record->UserID));
    ui->EMCPasswordEdit->setText(QString::fromStdString(record->Password));
    ui->EMCTitleEdit->setText(QString::fromStdString(record->Title));
    ui->EMCPortEdit->setText(QString::number(record->Port));
    // Filling the edits from a record does not count as a user change.
    ClearModifiedMarks();
}

int TEmailCheckerPage::ValidateEmailAcntInput()
{
    const std::string title = TrimmedText(*ui->EMCTitleEdit);
    const std::string server = TrimmedText(*ui->EMCPOP3ServerEdit);
    const std::string user = TrimmedText(*ui->EMCUserIDEdit);
    const std::string password = TrimmedText(*ui->EMCPasswordEdit);
    // Empty means all four text fields are empty after trimming; the port is not considered, so
    // "110" alone is still empty input.
    if (title.empty() && server.empty() && user.empty() && password.empty()) return kInputEmpty;

    // One search over the joined fields finds a '<' or '>' in any of them.
    if ((title + server + user + password).find_first_of("<>") != std::string::npos) {
        ShowErrorDlg("You can not use '<' or '>' in all these fields.");
        return kInputRefused;
    }
    const std::pair<const std::string*, QLineEdit*> required[] = {
        {&server, ui->EMCPOP3ServerEdit}, {&user, ui->EMCUserIDEdit},
        {&password, ui->EMCPasswordEdit}, {&title, ui->EMCTitleEdit}};
    const char* const missing[] = {"POP3 server is missing.", "User ID is missing.", "Password is missing.",
                                   "Title is missing."};
    // Checked in the order server, user ID, password, title: with only the title filled in, the
    // server is reported and focused first.
    for (size_t i = 0; i < std::size(required); ++i) {
        if (!required[i].first->empty()) continue;
        ShowErrorDlg(missing[i]);
        required[i].second->setFocus();
        return kInputRefused;
    }

    // A port text that is no number can only arrive here through an access key
    // while the port edit keeps the focus; it is refused with the conversion's
    // own message, and nothing changes.
    int32_t port = 0;
    const std::string portText = ui->EMCPortEdit->text().toStdString();
    // Text that is not an integer, such as "abc", is refused before the port's value is checked.
    if (!platform::TryStrToInt(portText, port)) {
        ShowErrorDlg("'" + portText + "' is not a valid integer value");
        ui->EMCPortEdit->setFocus();
        return kInputRefused;
    }
    // Zero and negative ports are refused: "0" fails, "995" passes.
    if (port <= 0) {
        ShowErrorDlg("Invalid port number.");
        ui->EMCPortEdit->setFocus();
        return kInputRefused;
    }
    return kInputValid;
}

void TEmailCheckerPage::EMCShowAdvancedOptionsBtnClick()
{
    ui->EMCAdvancedOptionsGB->setVisible(ui->EMCShowAdvancedOptionsBtn->isChecked());
}

void TEmailCheckerPage::EMCTitleEditEnter()
{
    // Proposes a title only when the title is empty and both user ID and server are given: user
    // "u1" and server "mail1" give "u1 - mail1".
    if (!ui->EMCTitleEdit->text().isEmpty()) return;
    const std::string user = TrimmedText(*ui->EMCUserIDEdit);
    const std::string server = TrimmedText(*ui->EMCPOP3ServerEdit);
    if (user.empty() || server.empty()) return;
    ui->EMCTitleEdit->setText(QString::fromStdString(user + " - " + server));
    // The proposal is selected, so typing replaces it.
    ui->EMCTitleEdit->selectAll();
}

void TEmailCheckerPage::EMCPortEditExit()
{
    int32_t port = 0;
    // Any integer passes here, even 0; the range is checked only by ValidateEmailAcntInput.
    if (platform::TryStrToInt(ui->EMCPortEdit->text().toStdString(), port)) return;
    ShowErrorDlg(kInvalidInputText);
    ui->EMCPortEdit->setText(kDefaultPortText);
    // The focus is restored through the event loop, after the focus move that caused the exit has
    // finished.
    QTimer::singleShot(0, ui->EMCPortEdit, [edit = ui->EMCPortEdit] { edit->setFocus(Qt::OtherFocusReason); });
}

void TEmailCheckerPage::EMCResetBtnClick()
{
    ClearEmailAcntEdit();
    ui->EMCPOP3ServerEdit->setFocus();
}

void TEmailCheckerPage::EMCAddBtnClick()
{
    // An empty result does not stop this method; it shows a hint instead of adding anything.
    const int check = ValidateEmailAcntInput();
    if (check == kInputRefused) return;
    if (check == kInputEmpty) {
        ShowMessageDlg(platform::EBeep::Asterisk, platform::EMsgType::Information,
                       "Can't add empty email account.\n\nPlease provide all necessary information for your email "
                       "account\nbefore add it to the list.",
                       platform::EMsgButtons::Ok);
        // Selected, so that what the user types next replaces the hint.
        ui->EMCPOP3ServerEdit->setText("Input POP3 server address here.");
        ui->EMCPOP3ServerEdit->setFocus();
        ui->EMCPOP3ServerEdit->selectAll();
        return;
    }

    const std::string title = TrimmedText(*ui->EMCTitleEdit);
    const std::string server = TrimmedText(*ui->EMCPOP3ServerEdit);
    const std::string user = TrimmedText(*ui->EMCUserIDEdit);
    const std::string password = TrimmedText(*ui->EMCPasswordEdit);
    // StrToInt is given text that ValidateEmailAcntInput has just accepted as an integer.
    const int32_t port = platform::StrToInt(ui->EMCPortEdit->text().toStdString());

    // A duplicate must match all five fields, so the same server and user under another title is a
    // new account.
    for (int row = 0; row < m_listViewMgr->Count(); ++row) {
        const CEmailAcntRec* record = m_listViewMgr->RecordAt(row);
        if (record == nullptr || record->Title != title || record->POP3Server != server || record->UserID != user
            || record->Password != password || record->Port != port) {
            continue;
        }
        m_frame.ShowHintAndFlashBtn(
            ui->EMCResetBtn,
            "Email account already exist in the list.\n\nIf you want to add a new email account, please follow "
            "these steps:\n  (1) Press \"Reset\" button to clear content.\n  (2) Input information for your email "
            "account.\n  (3) Press \"Add\" button to add the new account.\n");
        // The existing row is selected, so the user sees the account that already exists.
        SelectListRow(*ui->EMCListView, row);
        return;
    }

    {
        // The new row is added and selected while selection bookkeeping is held off.
        const QScopedValueRollback<bool> detached(m_changeDetached, true);
        QTreeWidgetItem* item =
            m_listViewMgr->AddItem(std::make_unique<CEmailAcntRec>(title, server, user, password, port, true));
        // New accounts start enabled, both in the record and in the row's check box.
        item->setCheckState(0, Qt::Checked);
        SelectListRow(*ui->EMCListView, m_listViewMgr->Count() - 1);
    }
    // After a successful add, the edits are cleared and the focus goes to the server edit for the
    // next account.
    EMCResetBtnClick();
}

void TEmailCheckerPage::EMCModifyBtnClick()
{
    // Without a typed change in any of the five edits, Modify only explains itself.
    if (!AnyAccountEditModified()) {
        ShowMessageDlg(platform::EBeep::Default, platform::EMsgType::Information,
                       "No modification detected.\n\nPlease modify current email account above first and then\n"
                       "press this button to confirm your modification.\n",
                       platform::EMsgButtons::Ok);
        return;
    }
    QTreeWidgetItem* item = SelectedListItem(*ui->EMCListView);
    CEmailAcntRec* record = ListViewManager<CEmailAcntRec>::RecordOf(item);
    // With no selected row, nothing happens.
    if (record == nullptr) return;

    const int check = ValidateEmailAcntInput();
    if (check == kInputRefused) return;
    if (check == kInputEmpty) {
        // Emptying every field and pressing Modify means delete, after a Yes.
        if (ShowMessageDlg(platform::EBeep::Question, platform::EMsgType::Confirmation,
                           "You inputed nothing, and this operation will going\nto delete the selected email account "
                           "from the list.\n\nAre you sure to delete selected item?\n",
                           platform::EMsgButtons::YesNo)
            == platform::EMsgResult::Yes) {
            EMCRemoveBtnClick();
        }
        ui->EMCPOP3ServerEdit->setFocus();
        return;
    }

    record->SetPOP3Server(TrimmedText(*ui->EMCPOP3ServerEdit));
    record->SetUserID(TrimmedText(*ui->EMCUserIDEdit));
    record->SetPassword(TrimmedText(*ui->EMCPasswordEdit));
    record->SetTitle(TrimmedText(*ui->EMCTitleEdit));
    // The port text was validated just above, so the conversion gets an integer.
    record->Port = platform::StrToInt(ui->EMCPortEdit->text().toStdString());
    // The row is redrawn from the changed record.
    m_listViewMgr->RefreshItem(item);
    // The edits are reloaded from the record, which shows the trimmed values and clears the
    // modified marks.
    ShowSelectedEmailAcnt();
}

void TEmailCheckerPage::EMCRemoveBtnClick()
{
    QTreeWidget& view = *ui->EMCListView;
    // ItemToRemove handles the no-selection hint and the confirmation. The confirmation is shown
    // while m_removeReminderShown is false, and the helper is passed the flag.
    QTreeWidgetItem* item = ItemToRemove(view, m_frame, kSelectAccountHint, m_removeReminderShown, kRemoveQuestion);
    if (item == nullptr) return;
    const QScopedValueRollback<bool> detached(m_changeDetached, true);
    // When DeleteListItemKeepingSelection returns false, the account edits are cleared.
    if (!DeleteListItemKeepingSelection(view, item)) ClearEmailAcntEdit();
}

// ---- the options tab ----

void TEmailCheckerPage::EmailChkOptionsToControls()
{
    const CEmailChkOptions& options = m_models.EmailChkOptions;
    m_timeOut->SetPosition(options.TimeOut);
    // A stored method with no matching button leaves the radio buttons as they were.
    if (QAbstractButton* method = m_methodGroup->button(options.CheckMethod.value)) method->setChecked(true);
    ui->EMCOptLaunchEmailClientCB->setChecked(options.EnableLaunchDefaultEmailClient);
    ui->EMCOptLaunchSpecifiedProgramCB->setChecked(options.EnableLaunchSpecifiedProgram);
    ui->EMCOptPlaySoundCB->setChecked(options.EnablePlaySound);
    ui->EMCOptPopUpMessageDialogCB->setChecked(options.EnablePopupMessageDialog);
    // The dependent visibility and enabled states are set explicitly, because checking an
    // already-checked control emits no toggle.
    EMCOptMethodOfCheckGBClick();
    EMCOptActionsEnableCheck();
    ui->EMCOptSpecifiedProgramEdit->setText(QString::fromStdString(options.SpecifiedProgram));

    const CPrjEnv& env = *CPrjEnv::GetInstance();
    // Fills the sound list from the sound folder and selects the stored sound name. The callback
    // passed along is the combo's change handler, which plays the selection only when the frame
    // reports its controls ready.
    FillComboWithFileNames(*ui->EMCOptSoundCB, env.GetSoundExt(), env.GetSoundPath(), false, options.SoundName,
                           [this] { EMCOptSoundCBChange(); });
}

void TEmailCheckerPage::ControlsToEmailChkOptions()
{
    CEmailChkOptions& options = m_models.EmailChkOptions;
    const int timeOut = m_timeOut->Position();
    // A time-out outside 30 to 900 keeps the stored value: 20 is ignored, 60 is taken.
    if (timeOut >= 30 && timeOut <= 900) options.TimeOut = timeOut;
    if (m_methodGroup->checkedId() >= 0) options.CheckMethod.value = m_methodGroup->checkedId();
    options.EnableLaunchDefaultEmailClient = ui->EMCOptLaunchEmailClientCB->isChecked();
    options.EnableLaunchSpecifiedProgram = ui->EMCOptLaunchSpecifiedProgramCB->isChecked();
    options.EnablePlaySound = ui->EMCOptPlaySoundCB->isChecked();
    options.EnablePopupMessageDialog = ui->EMCOptPopUpMessageDialogCB->isChecked();
    options.SetSpecifiedProgram(ui->EMCOptSpecifiedProgramEdit->text().toStdString());
    // An empty sound list stores an empty name.
    options.SetSoundName(ui->EMCOptSoundCB->count() > 0 ? ui->EMCOptSoundCB->currentText().toStdString()
                                                         : std::string());
}

void TEmailCheckerPage::EMCOptMethodOfCheckGBClick()
{
    // The action options are shown only for the check-and-act method.
    ui->EMCOptActionsGB->setVisible(m_methodGroup->checkedId() == CEmailChkMethod::CHECKACT);
}

void TEmailCheckerPage::EMCOptActionsEnableCheck()
{
    const bool program = ui->EMCOptLaunchSpecifiedProgramCB->isChecked();
    ui->EMCOptSpecifiedProgramEdit->setEnabled(program);
    ui->EMCOptBrowseSpecifiedProgramBtn->setEnabled(program);
    const bool sound = ui->EMCOptPlaySoundCB->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(ui->EMCOptSoundPrevBtn), static_cast<QWidget*>(ui->EMCOptSoundCB),
                             static_cast<QWidget*>(ui->EMCOptSoundNextBtn), static_cast<QWidget*>(ui->EMCOptPlaySoundBtn)}) {
        control->setEnabled(sound);
    }
}

void TEmailCheckerPage::EMCOptTimeOutEditExit() { m_timeOut->TakeEditText(m_models.EmailChkOptions.TimeOut); }

void TEmailCheckerPage::EMCOptBrowseSpecifiedProgramBtnClick()
{
    std::vector<std::string> files;
    // A cancelled dialog or no chosen file leaves the program path as it was; of several files,
    // the first is taken.
    if (!platform::Dialogs().OpenFiles("Open", "", kProgramFilter, files) || files.empty()) return;
    ui->EMCOptSpecifiedProgramEdit->setText(QString::fromStdString(files.front()));
}

void TEmailCheckerPage::EMCOptSoundPrevBtnClick()
{
    QComboBox& sounds = *ui->EMCOptSoundCB;
    const int count = sounds.count();
    if (count == 0) return;
    const int index = sounds.currentIndex();
    // Wraps around: with 3 sounds, going back from index 0 gives 2, and with none selected (-1) it
    // gives the last one.
    sounds.setCurrentIndex(index <= 0 ? count - 1 : index - 1);
    EMCOptSoundCBChange();
}

void TEmailCheckerPage::EMCOptSoundNextBtnClick()
{
    QComboBox& sounds = *ui->EMCOptSoundCB;
    const int count = sounds.count();
    if (count == 0) return;
    const int index = sounds.currentIndex();
    // Wraps around: with 3 sounds, going on from index 2 gives 0, and with none selected (-1) it
    // gives the first one.
    sounds.setCurrentIndex(index < 0 || index >= count - 1 ? 0 : index + 1);
    EMCOptSoundCBChange();
}

void TEmailCheckerPage::EMCOptSoundCBChange()
{
    // The play button is enabled only while Play sound is checked, so a new choice is heard only
    // then.
    if (ui->EMCOptPlaySoundBtn->isEnabled()) EMCOptPlaySoundBtnClick();
}

void TEmailCheckerPage::EMCOptPlaySoundBtnClick()
{
    // No sound plays until the frame reports its controls ready, nor when the list is empty.
    if (!m_frame.ControlsReady() || ui->EMCOptSoundCB->count() == 0) return;
    const std::string entry = ui->EMCOptSoundCB->currentText().toStdString();
    if (entry.empty() || !m_playSound) return;
    const CPrjEnv& env = *CPrjEnv::GetInstance();
    // The folder, entry and extension are joined as they are, with nothing added between them.
    m_playSound(env.GetSoundPath() + entry + env.GetSoundExt());
}

void TEmailCheckerPage::EMCOptResetToDefaultBtnClick()
{
    if (!ConfirmResetToDefault("Are you sure to reset all email checker options to default?")) return;
    m_models.EmailChkOptions.Assign(m_models.DefEmailChkOptions);
    // The controls-ready flag is cleared during the refill, so filling the sound list cannot play
    // a sound.
    m_frame.SetControlsReady(false);
    EmailChkOptionsToControls();
    m_frame.SetControlsReady(true);
}
