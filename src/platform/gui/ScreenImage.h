// A wallpaper picture as the whole X screen shows it: placed on the desktop that
// the monitors show together, black around it.
#pragma once

#include "platform/gui/WallpaperPlacement.h"
#include "platform/gui/X11Monitors.h"

#include <QImage>

#include <string>

namespace platform {

// The picture placed on the layout's desktop, cut to it, on a black image of the
// screen's size (Format_RGB32); null when it cannot be allocated. A picture
// that fills a desktop of the whole screen's size is taken as it is, without a
// copy.
QImage ComposeScreenImage(const QImage& picture, const TScreenLayout& layout, EWallpaperPlacement placement);

// The picture of a bitmap (BMP) file; null when it does not load.
QImage LoadBmpFile(const std::string& bmpFile);

} // namespace platform
