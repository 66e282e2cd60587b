// How a wallpaper picture covers the screen.
#pragma once

namespace platform {

enum class EWallpaperPlacement {
    Center,  // unscaled in the middle, cut where it is larger than the screen
    Tile,    // unscaled copies from the top-left corner
    Stretch, // stretched over the whole screen, aspect ratio ignored
};

} // namespace platform
