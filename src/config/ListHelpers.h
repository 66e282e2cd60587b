// Small operations on the settings window's lists and controls, shared by its pages.
#pragma once

#include "platform/Color.h"

#include <string>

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

// Compares two list rows by the text of a column, ignoring letter case and
// following the locale's collation: negative, zero or positive.
int CompareListItems(const QTreeWidgetItem& first, const QTreeWidgetItem& second, int column);

// Alternate row backgrounds of the settings window's lists: even rows (0, 2, ...)
// on kEvenRowColor, odd rows on kOddRowColor.
constexpr TColor kEvenRowColor = 0xF5FAFF;
constexpr TColor kOddRowColor = 0xFFFAF5;
void ApplyListRowColors(QTreeWidget& view);
