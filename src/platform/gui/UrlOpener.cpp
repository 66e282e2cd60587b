/*
 * Picks the IUrlOpener that opens addresses: one set through SetUrlOpener, otherwise a desktop
 * opener that uses QDesktopServices inside a Qt GUI application and runs xdg-open anywhere else.
 */
#include "platform/gui/UrlOpener.h"

#include "platform/Replaceable.h"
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
        // An empty address fails before either path is tried.
        if (address.empty()) return false;
        // QDesktopServices needs the platform plug-in of a GUI application.
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            return QDesktopServices::openUrl(QUrl(QString::fromStdString(address), QUrl::TolerantMode));
        // The address is passed to xdg-open as a single argument.
        return ProcessRunner().StartDetached("xdg-open", {address});
    }
};

CReplaceable<IUrlOpener> g_opener;

} // namespace

IUrlOpener& UrlOpener()
{
    static CDesktopUrlOpener desktopOpener;
    return g_opener.Or(desktopOpener);
}

void SetUrlOpener(IUrlOpener* opener) { g_opener.Replace(opener); }

} // namespace platform
