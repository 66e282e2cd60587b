#include "config/ListHelpers.h"

#include "engine/Functions.h"
#include "platform/gui/Dialogs.h"

#include <QColor>
#include <QItemSelectionModel>
#include <QPalette>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

namespace {

QColor ToQColor(TColor color) { return QColor(GetRValue(color), GetGValue(color), GetBValue(color)); }

TColor FromQColor(const QColor& color)
{
    return RGBToColor(static_cast<uint8_t>(color.red()), static_cast<uint8_t>(color.green()),
                      static_cast<uint8_t>(color.blue()));
}

QTreeWidgetItem* SelectedItem(const QTreeWidget& view)
{
    const QList<QTreeWidgetItem*> selected = view.selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

// Moving the item object itself keeps its record, texts and check mark together,
// and no item (and so no record) is deleted on the way.
bool MoveSelectedItemBy(QTreeWidget& view, int step)
{
    QTreeWidgetItem* item = SelectedItem(view);
    if (item == nullptr) return false;
    const int from = view.indexOfTopLevelItem(item);
    const int to = from + step;
    if (from < 0 || to < 0 || to >= view.topLevelItemCount()) return false;
    {
        const QSignalBlocker viewBlocker(view);
        const QSignalBlocker selectionBlocker(view.selectionModel());
        view.takeTopLevelItem(from);
        view.insertTopLevelItem(to, item);
        view.clearSelection();
        view.setCurrentItem(nullptr);
    }
    view.setCurrentItem(item);
    item->setSelected(true);
    return true;
}

} // namespace

bool MoveListItemUp(QTreeWidget& view) { return MoveSelectedItemBy(view, -1); }

bool MoveListItemDown(QTreeWidget& view) { return MoveSelectedItemBy(view, +1); }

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
    if (!platform::Dialogs().ChooseColor(color)) return false;
    SetControlColor(control, color);
    return true;
}

void ReplaceCharWithBlank(std::string& text, char character)
{
    std::replace(text.begin(), text.end(), character, ' ');
}

void ShowErrorDlg(const std::string& text) { ShowErrorMsg(text, true); }

int CompareListItems(const QTreeWidgetItem& first, const QTreeWidgetItem& second, int column)
{
    return QString::localeAwareCompare(first.text(column).toCaseFolded(), second.text(column).toCaseFolded());
}

void ApplyListRowColors(QTreeWidget& view)
{
    QPalette palette = view.palette();
    palette.setColor(QPalette::Base, ToQColor(kEvenRowColor));
    palette.setColor(QPalette::AlternateBase, ToQColor(kOddRowColor));
    view.setPalette(palette);
    view.setAlternatingRowColors(true);
}
