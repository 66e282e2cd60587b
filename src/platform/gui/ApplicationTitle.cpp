#include "platform/gui/ApplicationTitle.h"

#include <QGuiApplication>

namespace platform {

void SetApplicationTitle(const std::string& title)
{
    QCoreApplication::setApplicationName(QString::fromStdString(title));
    // An empty display name is a suffix of every title, so Qt appends nothing.
    QGuiApplication::setApplicationDisplayName(QString());
}

} // namespace platform
