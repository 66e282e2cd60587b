#include "platform/gui/UrlOpener.h"

#include "platform/gui/ProcessRunner.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QUrl>

namespace platform {

namespace {

class CDesktopUrlOpener : public IUrlOpener {
public:
    bool OpenUrl(const std::string& address) override
    {
        if (address.empty()) return false;
        // QDesktopServices needs the platform plug-in of a GUI application.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::TolerantMode));
        return ProcessRunner().StartDetached("xdg-open", {address});
    }
};

IUrlOpener* g_opener = nullptr;

} // namespace

IUrlOpener& UrlOpener()
{
    static CDesktopUrlOpener desktopOpener;
    return g_opener ? *g_opener : desktopOpener;
}

void SetUrlOpener(IUrlOpener* opener) { g_opener = opener; }

} // namespace platform
