// The Proverbs page of the settings window. Its "Proverbs" tab keeps the
// proverb schemes (files "proverbs/<name>.pbs"): a combo box chooses the scheme,
// buttons create, save under a new name and delete schemes, and a list shows
// the proverbs of the current scheme. Two memos hold the proverb being written
// or the selected one; their fonts and alignments are proverb options. The
// "Proverb Options" tab (TProverbOptionsTab) edits the rest of the options.
//
// While the window is open the list, not ProverbSet, holds the edits: the set
// follows the list when a scheme is switched by the user, on New and Save, and
// when the window saves everything (ListViewToProverbSet).
#pragma once

#include "config/ListViewManager.h"
#include "config/SettingsFrame.h"
#include "config/SettingsModels.h"
#include "model/RowAlignment.h"
#include "platform/Font.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <string>

namespace Ui {
class TProverbsPage;
}
class CSchemeCombo;
class QButtonGroup;
class QPlainTextEdit;
class QTreeWidgetItem;
class TProverbOptionsTab;

class TProverbsPage : public QWidget {
    Q_OBJECT

public:
    TProverbsPage(CSettingsModels& models, ISettingsFrame& frame, QWidget* parent = nullptr);
    ~TProverbsPage() override;

    // ---- transfers, called by the window ----

    // The whole CProverbOptions into the controls. Refilling the scheme combo
    // loads the selected scheme into the list.
    void ProverbOptionsToControls();
    void ControlsToProverbOptions();
    void ProverbSetToListView();
    // Rebuilds ProverbSet from the list, in the order the list shows.
    void ListViewToProverbSet();
    // Draws a sample proverb with the options the controls hold.
    void PreviewProverbEffect();

    // True while the current scheme's file could not be read and the list has
    // stayed empty since: writing the list would then replace proverbs that are
    // only unreadable with nothing, so the window should not save the scheme.
    bool SchemeFileUnreadable() const;

    // The position the proverb's buttons show, for the calendar's conflict
    // check: the tag of the first button down, RIGHTTOP when none is.
    int ProverbPositionFromButtons() const;
    // Run when the user picks a proverb position, before the preview.
    void SetPositionConflictCheck(std::function<void()> check);

    // ---- the proverb memos ----

    void ClearProverbEdit();
    // Reads and checks the memos; true when the proverb may be stored.
    bool ValidateProverbInput(std::string& text, std::string& origin);
    void ShowSelectedProverb();

    // ---- handlers (bySender false: a refill from code, not a choice) ----

    void PvbSchemeCBChange(bool bySender);
    void PvbSchemeNewBtnClick();
    void PvbSchemeSaveAsBtnClick();
    void PvbSchemeDeleteBtnClick();
    void PvbListViewSelectItem(QTreeWidgetItem* item);
    void PvbListViewChange();
    void PvbListViewKeyUp(int key);
    void PvbUpBtnClick();
    void PvbDownBtnClick();
    void PvbRemoveBtnClick();
    void PvbRemoveAllBtnClick();
    void PvbResetBtnClick();
    void PvbAddBtnClick();
    void PvbModifyBtnClick();

    void PvbTextAlignLeftBtnClick();
    void PvbTextAlignCenterBtnClick();
    void PvbTextAlignRightBtnClick();
    void PvbOriginAlignLeftBtnClick();
    void PvbOriginAlignCenterBtnClick();
    void PvbOriginAlignRightBtnClick();
    void PvbTextFontBtnClick();
    void PvbOriginFontBtnClick();
    void ProverbsPageControlChange(int index);
    void PvbOptResetToDefaultConfirmed();

    TProverbOptionsTab& OptionsTab() const { return *m_optionsTab; }
    ListViewManager<CProverbRec>& PvbListViewMgr() const { return *m_pvbListViewMgr; }
    const std::string& LastLoadedProverbScheme() const { return m_lastLoadedProverbScheme; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A memo with the font and alignment it shows.
    struct TMemoLook {
        QPlainTextEdit* Memo;
        QButtonGroup* AlignButtons; // ids are CRowAlignment values
        TFont Font;
    };

    void SetUpMemo(TMemoLook& look, QAbstractButton* left, QAbstractButton* center, QAbstractButton* right);
    void ConnectHandlers();

    static void SetMemoAlignment(TMemoLook& look, int alignment);
    static int MemoAlignment(const TMemoLook& look);
    static void SetMemoFont(TMemoLook& look, const TFont& font);
    static void ChooseMemoFont(TMemoLook& look);
    // Alignments and fonts of the two memos.
    void MemosToOptions(CProverbOptions& options) const;

    // ---- the list ----
    void OnListSelectionChanged();
    bool IsInList(const std::string& text, const std::string& origin) const;
    // The memo's text in the stored form, and back.
    static std::string MemoText(const QPlainTextEdit& memo);
    static void SetMemoText(QPlainTextEdit& memo, const std::string& text);
    // Shows a placeholder text, all of it selected, and focuses the memo.
    static void PromptIn(QPlainTextEdit& memo, const char* placeholder);

    std::unique_ptr<Ui::TProverbsPage> ui;
    CSettingsModels& m_models;
    ISettingsFrame& m_frame;
    TProverbOptionsTab* m_optionsTab;
    ListViewManager<CProverbRec>* m_pvbListViewMgr;
    std::unique_ptr<CSchemeCombo> m_schemes;
    TMemoLook m_textLook;
    TMemoLook m_originLook;
    std::function<void()> m_positionConflictCheck;

    std::string m_lastLoadedProverbScheme;
    int m_lastSelectedProverbIndex = -1;
    bool m_proverbRemoveReminderShown = false;
    // While set, a selection change only shows the selected proverb.
    bool m_changeDetached = false;
    bool m_schemeLoadFailed = false;
};
