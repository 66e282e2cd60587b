// How a wallpaper picture covers the screen.
#pragma once

namespace platform {

enum class EWallpaperPlacement {
    Center,  // unscaled in the middle, cut where it is larger than the screen
    Tile,    // unscaled copies from the top-left corner
    Stretch, // stretched over the whole screen, aspect ratio ignored
    // One picture over all monitors together, placed on the whole desktop as
    // Center places it: the root window's way, which desktops that place a
    // picture on each monitor offer as "spanned". A picture of the whole
    // desktop's size is shown as it is.
    Span,
};

} // namespace platform
