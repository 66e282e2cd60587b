// The desktop's "open" for an address (a web page, a mail link), behind one small
// interface that tests replace with a recording double.
#pragma once

#include <string>

namespace platform {

class IUrlOpener {
public:
    virtual ~IUrlOpener() = default;
    // Asks the desktop to open the address with its default program; false when
    // the desktop refused or could not be asked.
    virtual bool OpenUrl(const std::string& address) = 0;
};

// The opener in use: the desktop's own (QDesktopServices in a Qt GUI application,
// xdg-open otherwise) unless a test set another.
IUrlOpener& UrlOpener();
// Replaces the opener (tests); null restores the default.
void SetUrlOpener(IUrlOpener* opener);

} // namespace platform
