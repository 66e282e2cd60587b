// Small operations on the settings window's lists and controls, shared by its pages.
#pragma once

#include "platform/Color.h"
#include "platform/gui/Dialogs.h"

#include <functional>
#include <string>

class ISettingsFrame;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// Moves the selected item one row up (down), together with its record, texts and
// check mark, and selects it again. The view's signals stay blocked during the
// move, so the page's change handler does not run; the selection handlers run
// once for the moved item afterwards. False, with nothing changed, when no item
// is selected or it is already first (last).
bool MoveListItemUp(QTreeWidget& view);
bool MoveListItemDown(QTreeWidget& view);

// The Up and Down buttons of a page's list: the move, or without a selected
// item the frame's reminder with the page's hint.
void MoveListItemUpOrRemind(QTreeWidget& view, ISettingsFrame& frame, const std::string& selectHint);
void MoveListItemDownOrRemind(QTreeWidget& view, ISettingsFrame& frame, const std::string& selectHint);

// The selected item; null when none is.
QTreeWidgetItem* SelectedListItem(const QTreeWidget& view);
// Selects the row and brings it into view; a row outside the list selects nothing.
// The selection's handlers run when the row is selected and in view, so they may
// remove rows, this one too.
void SelectListRow(QTreeWidget& view, int row);
// For a handler of the list's selection that asks to remove the selected item:
// remove (the page's Remove button) runs once the event loop has the control
// again, when that item is still the selected one. Run at once, a removal would
// pull the row from under the view's own selection code.
void RemoveSelectedItemLater(QTreeWidget& view, const std::function<void()>& remove);
// The change handler of a page's list, so that a list with items always keeps
// one selected: a selected item's row is kept in lastSelectedRow; without a
// selection the kept row, brought into the list, is selected again.
void KeepListSelection(QTreeWidget& view, int& lastSelectedRow);

// A question of a page about its list: the beep before the box, the box's kind
// and its text. The box has Yes and Cancel.
struct CListQuestion {
    platform::EBeep Beep;
    platform::EMsgType Type;
    std::string Text;
};
// True when the answer is Yes.
bool ConfirmListQuestion(const CListQuestion& question);

// The Remove button of a page's list, up to the removal: without a selected
// item the frame's reminder with the page's hint; otherwise, while
// reminderShown is false, it is set and the question asked, and anything but
// Yes removes nothing. The item to remove, or null.
QTreeWidgetItem* ItemToRemove(QTreeWidget& view, ISettingsFrame& frame, const std::string& selectHint,
                              bool& reminderShown, const CListQuestion& question);
// Deletes the item with its record and selects the item now at its row, or the
// new last one. The view's own choice of a neighbour on the way is not
// announced: the selection handlers run once, for the item selected at the end.
// False when the list is empty afterwards (nothing is selected then).
bool DeleteListItemKeepingSelection(QTreeWidget& view, QTreeWidgetItem* item);
// The Remove All button: nothing for an empty list; otherwise the question,
// and on Yes the list is emptied with its records, without selection signals.
// True when the list was emptied.
bool RemoveAllListItems(QTreeWidget& view, const CListQuestion& question);

// A key released on a page's list: Insert runs onInsert, Delete onDelete,
// other keys nothing.
void RunListKey(int key, const std::function<void()>& onInsert, const std::function<void()>& onDelete);

// The colour a colour panel shows (its window background).
TColor ControlColor(const QWidget& control);
void SetControlColor(QWidget& control, TColor color);

// Runs the colour dialog preset to the control's colour; on OK the control takes
// the chosen colour and the result is true. Cancel leaves the control unchanged.
bool ChooseControlColor(QWidget& control);

// Every occurrence of the character becomes a blank; the length stays.
void ReplaceCharWithBlank(std::string& text, char character);

// The exclamation beep, then a modal error box with one OK button.
void ShowErrorDlg(const std::string& text);

// The beep, then a modal box of the kind with the buttons; the answer.
platform::EMsgResult ShowMessageDlg(platform::EBeep beep, platform::EMsgType type, const std::string& text,
                                    platform::EMsgButtons buttons);

// The question of a page's "Reset to default" button: the default beep and a
// confirmation box with Yes and Cancel. True on Yes.
bool ConfirmResetToDefault(const std::string& question);

// Compares two list rows by the text of a column, ignoring letter case and
// following the locale's collation: negative, zero or positive.
int CompareListItems(const QTreeWidgetItem& first, const QTreeWidgetItem& second, int column);

// Alternate row backgrounds of the settings window's lists: even rows (0, 2, ...)
// on kEvenRowColor, odd rows on kOddRowColor.
constexpr TColor kEvenRowColor = 0xF5FAFF;
constexpr TColor kOddRowColor = 0xFFFAF5;
void ApplyListRowColors(QTreeWidget& view);
