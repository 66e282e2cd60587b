#include "config/SettingsFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalBlocker>

void FillComboWithFileNames(QComboBox& box, const std::string& extension, const std::string& folder,
                            bool noneFirst, const std::string& nameToSelect, const std::function<void()>& refilled)
{
    {
        const QSignalBlocker blocker(box);
        box.clear();
        if (noneFirst) box.addItem("(None)");
        const QDir dir(QString::fromStdString(folder));
        // Only names whose extension matches in letter case: the entry is opened
        // later as folder + name + extension, which must be the file listed.
        // Names starting with a dot are names like any other; the bare
        // extension names nothing.
        const QStringList entries = dir.entryList(
            {"*" + QString::fromStdString(extension)},
            QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::CaseSensitive, QDir::Name | QDir::IgnoreCase);
        for (const QString& entry : entries) {
            const int dot = entry.lastIndexOf('.');
            const QString name = dot >= 0 ? entry.left(dot) : entry;
            if (name.isEmpty()) continue;
            box.addItem(name);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
        if (box.count() > 0) {
            int index = 0;
            if (!nameToSelect.empty()) {
                index = box.findText(QString::fromStdString(nameToSelect), Qt::MatchFixedString);
                if (index < 0) index = 0;
            }
            box.setCurrentIndex(index);
        }
    }
    if (refilled) refilled();
}
