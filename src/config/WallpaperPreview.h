// The wallpaper as the settings window previews it: the picture placed on a
// desktop-sized background by the wallpaper style (the engine's placement rule)
// and surrounded by the background colour. The picture is decoded for speed and
// kept until another file is asked for; the canvas is redrawn only when the
// file, the colour or the style changed. Given the size the preview is shown
// at, the canvas is the desktop reduced to twice that size, and a JPEG picture
// is decoded no larger than it is drawn there.
#pragma once

#include "modules/gr32/Bitmap32.h"
#include "platform/Color.h"

#include <QSize>

#include <functional>
#include <string>

// The size of the whole virtual desktop of all screens in their device pixels;
// 0 x 0 without a screen.
QSize VirtualDesktopSize();

// canvas := canvasSize filled with colour, the picture on it where the style puts
// it. An empty picture leaves the plain colour. False, with the canvas emptied,
// when the canvas cannot be allocated.
bool ComposeWallpaperPreview(const TBitmap32& picture, TColor color, int style, QSize canvasSize, TBitmap32& canvas);
// The same for a desktop of desktopSize drawn reduced to canvasSize, with a
// picture whose own size is pictureSize (the bitmap may hold it reduced).
bool ComposeWallpaperPreview(const TBitmap32& picture, QSize pictureSize, TColor color, int style,
                             QSize desktopSize, QSize canvasSize, TBitmap32& canvas);

// A picture decoded for the preview of a desktop and shown size.
struct CPreviewPicture {
    std::string File;
    QSize DesktopSize;
    QSize ShownSize;
    bool Loaded = false;
    TBitmap32 Picture;
    QSize OwnSize;
};

class CWallpaperPreview {
public:
    explicit CWallpaperPreview(std::function<QSize()> desktopSize = VirtualDesktopSize);

    // The size the preview is shown at; empty (the start) draws at the
    // desktop's own size.
    void SetShownSize(QSize shownSize) { m_shownSize = shownSize; }
    QSize ShownSize() const { return m_shownSize; }
    QSize DesktopSize() const { return m_desktopSize(); }

    // Decodes the file as LoadPicture does for these sizes; on any thread.
    static CPreviewPicture DecodePicture(const std::string& fileName, QSize desktop, QSize shown);
    // A picture decoded ahead: the next LoadPicture takes it when it asks for
    // that file at the same sizes, failure included, and drops it otherwise.
    void Offer(CPreviewPicture decoded);

    // Whether the canvas already shows this file in this colour and style.
    bool IsDrawn(const std::string& fileName, TColor color, int style) const;
    // Loads the file unless it is the one loaded last; false when it cannot be
    // loaded, keeping the picture loaded before.
    bool LoadPicture(const std::string& fileName);
    // Composes the loaded picture on the canvas and remembers colour and style;
    // false when the canvas cannot be allocated.
    bool Draw(TColor color, int style);

    const TBitmap32& Desktop() const { return m_desktop; }
    const std::string& LoadedFile() const { return m_loadedFile; }
    // The loaded picture's own size, and the size it was decoded at.
    QSize PictureSize() const { return m_pictureSize; }
    QSize DecodedSize() const { return QSize(m_picture.Width(), m_picture.Height()); }

private:
    QSize CanvasSize(QSize desktop) const;

    std::function<QSize()> m_desktopSize;
    QSize m_shownSize;
    TBitmap32 m_picture;
    QSize m_pictureSize;
    TBitmap32 m_desktop;
    std::string m_loadedFile;
    CPreviewPicture m_offered;
    TColor m_drawnColor = 0;
    int m_drawnStyle = 0;
    bool m_drawn = false;
};
