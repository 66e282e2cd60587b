// Binds a settings list (a QTreeWidget used as a flat report list) to one record
// type: every row owns a copy of its record, the columns show the record's texts,
// and a click on a column header sorts by that column, ascending and descending
// in turn.
#pragma once

#include "config/ListFrame.h"
#include "config/ListHelpers.h"
#include "model/EmailAcntRec.h"
#include "model/ImageRec.h"
#include "model/ProverbRec.h"

#include <QHeaderView>
#include <QObject>
#include <QTreeWidget>
#include <QTreeWidgetItem>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// One column of a list: its caption, its width in pixels (0: the column takes
// the remaining width) and its smallest width (0: the view's default).
struct CListColumn {
    std::string Caption;
    int Width = 0;
    int MinWidth = 0;
};

struct CListLayout {
    std::vector<CListColumn> Columns;
    bool CheckBoxes = false;
};

// The layouts of the three lists of the settings window.
CListLayout ImageListLayout();
CListLayout ProverbListLayout();
CListLayout EmailAcntListLayout();

template <class T>
CListLayout DefaultListLayout();
template <>
inline CListLayout DefaultListLayout<CImageRec>() { return ImageListLayout(); }
template <>
inline CListLayout DefaultListLayout<CProverbRec>() { return ProverbListLayout(); }
template <>
inline CListLayout DefaultListLayout<CEmailAcntRec>() { return EmailAcntListLayout(); }

// The text a record shows in a column; empty for a column the record lacks.
// Pictures: 0 the file name without folder and extension, 1 the extension in
// upper case without its dot, 2 the folder without a trailing "/" (the root
// keeps it). Proverbs: text, origin. Accounts: title, POP3 server, user ID.
std::string GetColumnText(const CImageRec& record, int column);
std::string GetColumnText(const CProverbRec& record, int column);
std::string GetColumnText(const CEmailAcntRec& record, int column);

// A list row that owns its record; the record dies with the row, however the
// row is removed (takeTopLevelItem and delete, clear(), the view's end). The
// row's texts are its record's, made when asked for: a long list costs no text
// conversions for the rows never shown.
template <class T>
class TRecordListItem : public QTreeWidgetItem {
public:
    static constexpr int kItemType = QTreeWidgetItem::UserType + 1;
    using ColumnTextFunc = std::function<std::string(const T&, int)>;

    // columnText must outlive the row.
    TRecordListItem(std::unique_ptr<T> record, const ColumnTextFunc& columnText)
        : QTreeWidgetItem(kItemType), m_record(std::move(record)), m_columnText(&columnText)
    {
    }

    T* Record() const { return m_record.get(); }

    // The name the record's file gives it where the row shows another (the full
    // name of one relative to the program folder); empty otherwise.
    const std::string& NameInFile() const { return m_nameInFile; }
    void SetNameInFile(std::string name) { m_nameInFile = std::move(name); }

    // Tells the view that the record's texts changed.
    void RecordChanged() { emitDataChanged(); }

    QVariant data(int column, int role) const override
    {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && m_record && column >= 0)
            return QString::fromStdString((*m_columnText)(*m_record, column));
        return QTreeWidgetItem::data(column, role);
    }

    QTreeWidgetItem* clone() const override
    {
        auto* copy = new TRecordListItem<T>(m_record ? std::make_unique<T>(*m_record) : nullptr, *m_columnText);
        copy->QTreeWidgetItem::operator=(*this);
        copy->m_nameInFile = m_nameInFile;
        return copy;
    }

    bool operator<(const QTreeWidgetItem& other) const override
    {
        const QTreeWidget* view = treeWidget();
        return CompareListItems(*this, other, view != nullptr ? view->sortColumn() : 0) < 0;
    }

private:
    std::unique_ptr<T> m_record;
    const ColumnTextFunc* m_columnText;
    std::string m_nameInFile;
};

// The view owns the manager (it is the manager's parent): create it with new.
template <class T>
class ListViewManager : public QObject {
public:
    using ColumnTextFunc = typename TRecordListItem<T>::ColumnTextFunc;

    explicit ListViewManager(QTreeWidget& view, CListLayout layout = DefaultListLayout<T>(),
                             ColumnTextFunc columnText = nullptr)
        : QObject(&view), m_view(view), m_layout(std::move(layout)), m_columnText(std::move(columnText))
    {
        if (!m_columnText) m_columnText = [](const T& record, int column) { return GetColumnText(record, column); };
        SetUpView();
        connect(m_view.header(), &QHeaderView::sectionClicked, this,
                [this](int column) { ListViewColumnClick(column); });
    }

    // Appends a row owning the record; null when no record is given. With check
    // boxes the new row starts unchecked.
    QTreeWidgetItem* AddItem(std::unique_ptr<T> record)
    {
        if (!record) return nullptr;
        QTreeWidgetItem* item = MakeItem(std::move(record));
        m_view.addTopLevelItem(item);
        return item;
    }
    QTreeWidgetItem* AddItem(const T& record) { return AddItem(std::make_unique<T>(record)); }

    // Appends a row for each record, in order, as AddItem does, but hands them
    // to the view at once: a long list is not laid out row by row. prepare, when
    // given, readies each new row, with its record's index in records, before
    // the view has it.
    void AddItems(std::vector<std::unique_ptr<T>> records,
                  const std::function<void(TRecordListItem<T>& row, size_t index)>& prepare = nullptr)
    {
        QList<QTreeWidgetItem*> items;
        items.reserve(static_cast<qsizetype>(records.size()));
        for (size_t index = 0; index < records.size(); ++index) {
            if (!records[index]) continue;
            TRecordListItem<T>* item = MakeItem(std::move(records[index]));
            if (prepare) prepare(*item, index);
            items.append(item);
        }
        m_view.addTopLevelItems(items);
    }

    // Shows the row's texts anew from its record; a row without one is left alone.
    void RefreshItem(QTreeWidgetItem* item)
    {
        if (auto* row = dynamic_cast<TRecordListItem<T>*>(item)) row->RecordChanged();
    }

    static T* RecordOf(const QTreeWidgetItem* item)
    {
        if (item == nullptr || item->type() != TRecordListItem<T>::kItemType) return nullptr;
        return static_cast<const TRecordListItem<T>*>(item)->Record();
    }
    T* RecordAt(int row) const { return RecordOf(m_view.topLevelItem(row)); }
    // The record of the selected row; null when no row is selected.
    T* SelectedRecord() const { return RecordOf(SelectedListItem(m_view)); }
    int Count() const { return m_view.topLevelItemCount(); }

    // The records in the order the list shows them.
    std::vector<const T*> Records() const
    {
        std::vector<const T*> records;
        records.reserve(static_cast<size_t>(Count()));
        for (int row = 0; row < Count(); ++row) {
            if (const T* record = RecordAt(row)) records.push_back(record);
        }
        return records;
    }

    // The first click on a column sorts ascending, a second on the same column
    // descending, a third ascending again; another column always starts
    // ascending. Later rows are appended unsorted.
    void ListViewColumnClick(int column)
    {
        const int index = column >= 0 && column < m_view.columnCount() ? column : 0;
        const bool descending = index == m_lastSortColumn;
        m_view.sortItems(index, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        m_lastSortColumn = descending ? -1 : index;
        if (SavedOnColumnClick) SavedOnColumnClick(column);
    }

    // Called after each sort with the clicked column.
    std::function<void(int)> SavedOnColumnClick;

    int LastSortColumn() const { return m_lastSortColumn; }
    QTreeWidget& ManagedView() const { return m_view; }
    const CListLayout& Layout() const { return m_layout; }

private:
    TRecordListItem<T>* MakeItem(std::unique_ptr<T> record)
    {
        auto* item = new TRecordListItem<T>(std::move(record), m_columnText);
        if (m_layout.CheckBoxes) item->setCheckState(0, Qt::Unchecked);
        return item;
    }

    void SetUpView()
    {
        m_view.setColumnCount(static_cast<int>(m_layout.Columns.size()));
        QStringList captions;
        for (const CListColumn& column : m_layout.Columns) captions << QString::fromStdString(column.Caption);
        m_view.setHeaderLabels(captions);
        m_view.setRootIsDecorated(false);
        m_view.setSelectionMode(QAbstractItemView::SingleSelection);
        m_view.setSelectionBehavior(QAbstractItemView::SelectRows);
        m_view.setEditTriggers(QAbstractItemView::NoEditTriggers);
        m_view.setSortingEnabled(false);
        // Every row is one line of text: the view need not measure each.
        m_view.setUniformRowHeights(true);
        ApplyListRowColors(m_view);
        new CListFrame(m_view);

        QHeaderView& header = *m_view.header();
        header.setSectionsClickable(true);
        header.setStretchLastSection(false);
        int smallest = 0;
        for (int i = 0; i < static_cast<int>(m_layout.Columns.size()); ++i) {
            const CListColumn& column = m_layout.Columns[static_cast<size_t>(i)];
            if (column.Width > 0) {
                header.setSectionResizeMode(i, QHeaderView::Interactive);
                header.resizeSection(i, column.Width);
            } else {
                header.setSectionResizeMode(i, QHeaderView::Stretch);
            }
            if (column.MinWidth > 0 && (smallest == 0 || column.MinWidth < smallest)) smallest = column.MinWidth;
        }
        if (smallest > 0) header.setMinimumSectionSize(smallest);
    }

    QTreeWidget& m_view;
    CListLayout m_layout;
    ColumnTextFunc m_columnText;
    int m_lastSortColumn = -1;
};
