/*
 * Implements the list and control helpers shared by the settings pages. Moves and deletions run
 * with both the view's and its selection model's signals blocked, and leave the view with nothing
 * selected. They then call SelectListRow, which emits itemSelectionChanged once, and only when the
 * selection differs from before. The colour helpers pass TColor values to and from QColor through
 * their red, green and blue channels.
 */
#include "config/ListHelpers.h"

#include "config/SettingsFrame.h"
#include "engine/Functions.h"

#include <QColor>
#include <QItemSelectionModel>
#include <QPalette>
#include <QPersistentModelIndex>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>

namespace {

QColor ToQColor(TColor color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

TColor FromQColor(const QColor& color)
{
    // The casts lose nothing, as QColor channels lie in 0..255.
    return RGBToColor(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                      static_cast<uint8_t>(color.blue()));
}

// Moving the item object itself keeps its record, texts and check mark together,
// and no item (and so no record) is deleted on the way.
bool MoveSelectedItemBy(QTreeWidget& view, int step)
{
    QTreeWidgetItem* item = SelectedListItem(view);
    if (item == nullptr) return false;
    // from is negative when the item is not a top-level row.
    const int from = view.indexOfTopLevelItem(item);
    const int to = from + step;
    // Example: row 0 with step -1 gives to = -1, and row 2 of a 3-row list with step +1 gives to =
    // 3; both are refused, and nothing moves.
    if (from < 0 || to < 0 || to >= view.topLevelItemCount()) return false;
    {
        // Without both blockers, the take and insert would announce each passing selection.
        // Clearing the selection and current item leaves SelectListRow an empty "before", so the
        // moved item's reselection counts as a change and is announced exactly once.
        const QSignalBlocker viewBlocker(view);
        const QSignalBlocker selectionBlocker(view.selectionModel());
        view.takeTopLevelItem(from);
        view.insertTopLevelItem(to, item);
        view.clearSelection();
        view.setCurrentItem(nullptr);
    }
    SelectListRow(view, to);
    return true;
}

} // namespace

bool MoveListItemUp(QTreeWidget& view) { return MoveSelectedItemBy(view, -1); }

bool MoveListItemDown(QTreeWidget& view) { return MoveSelectedItemBy(view, +1); }

void MoveListItemUpOrRemind(QTreeWidget& view, ISettingsFrame& frame, const std::string& selectHint)
{
    if (SelectedListItem(view) == nullptr) frame.ShowSelectItemReminder(selectHint);
    else MoveListItemUp(view);
}

void MoveListItemDownOrRemind(QTreeWidget& view, ISettingsFrame& frame, const std::string& selectHint)
{
    if (SelectedListItem(view) == nullptr) frame.ShowSelectItemReminder(selectHint);
    else MoveListItemDown(view);
}

QTreeWidgetItem* SelectedListItem(const QTreeWidget& view)
{
    const QList<QTreeWidgetItem*> selected = view.selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// The handlers of the selection may show a box whose answer removes rows, the
// one selected here too: they run once the view is done with it.
void SelectListRow(QTreeWidget& view, int row)
{
    // A negative row, or one past the end (topLevelItem gives null), clears the selection; that
    // clear is not blocked, so the view announces it itself.
    QTreeWidgetItem* item = row >= 0 ? view.topLevelItem(row) : nullptr;
    if (item == nullptr) {
        view.clearSelection();
        return;
    }
    // Taken before the blocked changes, so the comparison below emits nothing when the row was
    // already the selected one.
    const QList<QTreeWidgetItem*> before = view.selectedItems();
    {
        const QSignalBlocker viewBlocker(view);
        view.setCurrentItem(item);
        item->setSelected(true);
        view.scrollToItem(item);
    }
    if (view.selectedItems() != before) emit view.itemSelectionChanged();
}

void RemoveSelectedItemLater(QTreeWidget& view, const std::function<void()>& remove)
{
    QTreeWidgetItem* item = SelectedListItem(view);
    if (item == nullptr) return;
    // A persistent index follows the row when rows move and turns invalid when that row is removed
    // before the timer fires.
    const QPersistentModelIndex asked(view.model()->index(view.indexOfTopLevelItem(item), 0));
    // A zero-delay timer with the view as context runs after the current event is handled, and is
    // dropped if the view is destroyed first.
    QTimer::singleShot(0, &view, [&view, asked, remove] {
        QTreeWidgetItem* selected = SelectedListItem(view);
        // The removal runs only when the item now selected sits at the row that was asked about.
        if (asked.isValid() && selected != nullptr && view.indexOfTopLevelItem(selected) == asked.row()) remove();
    });
}

void KeepListSelection(QTreeWidget& view, int& lastSelectedRow)
{
    if (QTreeWidgetItem* selected = SelectedListItem(view)) {
        lastSelectedRow = view.indexOfTopLevelItem(selected);
        return;
    }
    const int count = view.topLevelItemCount();
    if (count == 0) return;
    // Example: a kept row of 5 in a 3-row list becomes 2; a kept -1 becomes 0.
    lastSelectedRow = std::clamp(lastSelectedRow, 0, count - 1);
    SelectListRow(view, lastSelectedRow);
}

bool ConfirmListQuestion(const CListQuestion& question)
{
    return ShowMessageDlg(question.Beep, question.Type, question.Text, platform::EMsgButtons::YesCancel)
           == platform::EMsgResult::Yes;
}

QTreeWidgetItem* ItemToRemove(QTreeWidget& view, ISettingsFrame& frame, const std::string& selectHint,
                              bool& reminderShown, const CListQuestion& question)
{
    if (SelectedListItem(view) == nullptr) {
        frame.ShowSelectItemReminder(selectHint);
        return nullptr;
    }
    if (!reminderShown) {
        // The flag is set before the answer is known, so the question is asked once, even when it
        // is answered with Cancel.
        reminderShown = true;
        if (!ConfirmListQuestion(question)) return nullptr;
    }
    // The box may have let the list change; what is selected now goes.
    return SelectedListItem(view);
}

bool DeleteListItemKeepingSelection(QTreeWidget& view, QTreeWidgetItem* item)
{
    const int row = view.indexOfTopLevelItem(item);
    // An item not in the list is not deleted; the result still tells whether any rows remain.
    if (row < 0) return view.topLevelItemCount() > 0;
    {
        // The view selects a neighbour on its own while the row goes; that
        // choice is undone unannounced, so the handlers see one selection.
        const QSignalBlocker viewBlocker(view);
        const QSignalBlocker selectionBlocker(view.selectionModel());
        // Deleting the taken item also deletes its record when it is a TRecordListItem.
        delete view.takeTopLevelItem(row);
        view.clearSelection();
        view.setCurrentItem(nullptr);
    }
    const int count = view.topLevelItemCount();
    if (count == 0) return false;
    // Example: deleting row 2 of 3 leaves 2 rows, and row min(2, 1) = 1 is selected.
    SelectListRow(view, std::min(row, count - 1));
    return true;
}

bool RemoveAllListItems(QTreeWidget& view, const CListQuestion& question)
{
    // An empty list returns before the question is asked.
    if (view.topLevelItemCount() == 0 || !ConfirmListQuestion(question)) return false;
    const QSignalBlocker viewBlocker(view);
    const QSignalBlocker selectionBlocker(view.selectionModel());
    view.clear();
    return true;
}

void RunListKey(int key, const std::function<void()>& onInsert, const std::function<void()>& onDelete)
{
    if (key == Qt::Key_Insert) onInsert();
    else if (key == Qt::Key_Delete) onDelete();
}

TColor ControlColor(const QWidget& control) { return FromQColor(control.palette().color(QPalette::Window)); }

void SetControlColor(QWidget& control, TColor color)
{
    QPalette palette = control.palette();
    palette.setColor(QPalette::Window, ToQColor(color));
    control.setPalette(palette);
    control.setAutoFillBackground(true);
}

bool ChooseControlColor(QWidget& control)
{
    TColor color = ControlColor(control);
    // color is both the dialog's preset and, on OK, the chosen colour.
    if (!platform::Dialogs().ChooseColor(color)) return false;
    SetControlColor(control, color);
    return true;
}

void ReplaceCharWithBlank(std::string& text, char character)
{
    std::replace(text.begin(), text.end(), character, ' ');
}

void ShowErrorDlg(const std::string& text) { ShowErrorMsg(text, true); }

platform::EMsgResult ShowMessageDlg(platform::EBeep beep, platform::EMsgType type, const std::string& text,
                                    platform::EMsgButtons buttons)
{
    platform::IDialogs& dialogs = platform::Dialogs();
    dialogs.Beep(beep);
    // The box gets an empty title.
    return dialogs.MessageBox(type, "", text, buttons);
}

bool ConfirmResetToDefault(const std::string& question)
{
    return ShowMessageDlg(platform::EBeep::Default, platform::EMsgType::Confirmation, question,
                          platform::EMsgButtons::YesCancel)
           == platform::EMsgResult::Yes;
}

int CompareListItems(const QTreeWidgetItem& first, const QTreeWidgetItem& second, int column)
{
    // Both texts are case-folded before the locale comparison, so "apple" and "Apple" compare as
    // 0.
    return QString::localeAwareCompare(first.text(column).toCaseFolded(), second.text(column).toCaseFolded());
}

void ApplyListRowColors(QTreeWidget& view)
{
    QPalette palette = view.palette();
    // With alternating colours on, rows 0, 2, ... use Base and rows 1, 3, ... use AlternateBase.
    palette.setColor(QPalette::Base, ToQColor(kEvenRowColor));
    palette.setColor(QPalette::AlternateBase, ToQColor(kOddRowColor));
    view.setPalette(palette);
    view.setAlternatingRowColors(true);
}
