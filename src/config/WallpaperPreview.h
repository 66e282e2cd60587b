// The wallpaper as the settings window previews it: the picture placed on a
// desktop-sized canvas by the wallpaper style (the engine's placement rule) and
// surrounded by the background colour. The picture is decoded for speed and kept
// until another file is asked for; the canvas is redrawn only when the file, the
// colour or the style changed.
#pragma once

#include "modules/gr32/Bitmap32.h"
#include "platform/Color.h"

#include <QSize>

#include <functional>
#include <string>

// The size of the whole virtual desktop of all screens; 0 x 0 without a screen.
QSize VirtualDesktopSize();

// canvas := canvasSize filled with colour, the picture on it where the style puts
// it. An empty picture leaves the plain colour. False, with the canvas emptied,
// when the canvas cannot be allocated.
bool ComposeWallpaperPreview(const TBitmap32& picture, TColor color, int style, QSize canvasSize, TBitmap32& canvas);

class CWallpaperPreview {
public:
    explicit CWallpaperPreview(std::function<QSize()> desktopSize = VirtualDesktopSize);

    // Whether the canvas already shows this file in this colour and style.
    bool IsDrawn(const std::string& fileName, TColor color, int style) const;
    // Loads the file unless it is the one loaded last; false when it cannot be
    // loaded, keeping the picture loaded before.
    bool LoadPicture(const std::string& fileName);
    // Composes the loaded picture on a canvas of the desktop's size and remembers
    // colour and style; false when the canvas cannot be allocated.
    bool Draw(TColor color, int style);

    const TBitmap32& Desktop() const { return m_desktop; }
    const std::string& LoadedFile() const { return m_loadedFile; }

private:
    std::function<QSize()> m_desktopSize;
    TBitmap32 m_picture;
    TBitmap32 m_desktop;
    std::string m_loadedFile;
    TColor m_drawnColor = 0;
    int m_drawnStyle = 0;
    bool m_drawn = false;
};
