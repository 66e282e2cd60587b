// The Email Checker page of the settings window: the list of POP3 accounts with
// the edits to add, change and remove them, and the mail-checker options (time-
// out, check method, the actions on new mail). While the window is open the
// accounts live as copies owned by the list's rows and the options in the
// controls; the models take them when the window saves.
#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "config/ListViewManager.h"
#include "model/EmailAcntRec.h"

struct CSettingsModels;
class ISettingsFrame;
class CUpDownEdit;
class QButtonGroup;
class QItemSelection;
class QLineEdit;
class QTreeWidgetItem;

namespace Ui {
class TEmailCheckerPage;
}

class TEmailCheckerPage : public QWidget {
    Q_OBJECT

public:
    TEmailCheckerPage(CSettingsModels& models, ISettingsFrame& frame, QWidget* parent = nullptr);
    ~TEmailCheckerPage() override;

    // Accounts model to list (when the window loads everything).
    void EmailAcntSetToListView();
    // List to accounts model, in list order with the check marks as Enabled.
    void ListViewToEmailAcntSet();
    // Options model to the options tab (when the window loads, and on reset).
    void EmailChkOptionsToControls();
    // Options tab to options model (when the window saves).
    void ControlsToEmailChkOptions();

    // Plays the sound test; platform::PlaySoundFile unless replaced (tests).
    void SetSoundPlayer(std::function<bool(const std::string&)> player);

    ListViewManager<CEmailAcntRec>& EMCListViewMgr() const { return *m_listViewMgr; }

private:
    enum EInputCheck { kInputValid = 0, kInputEmpty = 1, kInputRefused = 2 };

    void ConnectHandlers();
    std::string TrimmedText(const QLineEdit& edit) const;
    bool AnyAccountEditModified() const;
    void ClearModifiedMarks();

    void ClearEmailAcntEdit();
    void ShowSelectedEmailAcnt();
    int ValidateEmailAcntInput();

    // An item became selected: it stays the only one, and its account is shown.
    void EMCListViewSelectItem(const QItemSelection& selected);
    void EMCListViewChange();
    void EMCListViewKeyUp(int key);
    void EMCShowAdvancedOptionsBtnClick();
    void EMCTitleEditEnter();
    void EMCPortEditExit();
    void EMCUpBtnClick();
    void EMCDownBtnClick();
    void EMCRemoveBtnClick();
    void EMCResetBtnClick();
    void EMCAddBtnClick();
    void EMCModifyBtnClick();
    void EMCOptMethodOfCheckGBClick();
    void EMCOptActionsEnableCheck();
    void EMCOptTimeOutEditExit();
    void EMCOptBrowseSpecifiedProgramBtnClick();
    void EMCOptSoundPrevBtnClick();
    void EMCOptSoundNextBtnClick();
    void EMCOptSoundCBChange();
    void EMCOptPlaySoundBtnClick();
    void EMCOptResetToDefaultBtnClick();

    std::unique_ptr<Ui::TEmailCheckerPage> ui;
    CSettingsModels& m_models;
    ISettingsFrame& m_frame;
    ListViewManager<CEmailAcntRec>* m_listViewMgr = nullptr;
    QButtonGroup* m_methodGroup = nullptr;
    CUpDownEdit* m_timeOut = nullptr;
    std::function<bool(const std::string&)> m_playSound;
    // The index of the account last selected, so a click beside the rows never
    // leaves the list without a selection.
    int m_lastSelectedIndex = -1;
    // The removal question is asked once per run (the window lives for the run).
    bool m_removeReminderShown = false;
    // Set while the list is changed from code: EMCListViewChange keeps out.
    bool m_changeDetached = false;
};
