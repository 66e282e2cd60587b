#include "config/WallpaperPreview.h"

#include "engine/Placement.h"
#include "engine/pictures/GraphUtils.h"
#include "modules/gr32/Color32.h"

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QScreen>

#include <utility>

QSize VirtualDesktopSize()
{
    QRect all;
    for (const QScreen* screen : QGuiApplication::screens()) all = all.united(screen->geometry());
    return all.size();
}

bool ComposeWallpaperPreview(const TBitmap32& picture, TColor color, int style, QSize canvasSize, TBitmap32& canvas)
{
    if (canvasSize.isEmpty() || !canvas.SetSize(canvasSize.width(), canvasSize.height())) {
        canvas.SetSize(0, 0);
        return false;
    }
    ComposePlacedPicture(picture, Color32(color), style, canvas);
    return true;
}

CWallpaperPreview::CWallpaperPreview(std::function<QSize()> desktopSize) : m_desktopSize(std::move(desktopSize))
{
}

bool CWallpaperPreview::IsDrawn(const std::string& fileName, TColor color, int style) const
{
    return m_drawn && fileName == m_loadedFile && color == m_drawnColor && style == m_drawnStyle;
}

bool CWallpaperPreview::LoadPicture(const std::string& fileName)
{
    if (fileName == m_loadedFile && !m_picture.Empty()) return true;
    QImage picture;
    if (!CGraphUtils::GetInstance()->LoadImageFile(fileName, picture, false)) return false;
    TBitmap32 converted;
    if (!converted.Assign(picture)) return false;
    m_picture = std::move(converted);
    m_loadedFile = fileName;
    m_drawn = false;
    return true;
}

bool CWallpaperPreview::Draw(TColor color, int style)
{
    m_drawn = false;
    if (!ComposeWallpaperPreview(m_picture, color, style, m_desktopSize(), m_desktop)) return false;
    m_drawnColor = color;
    m_drawnStyle = style;
    m_drawn = true;
    return true;
}
