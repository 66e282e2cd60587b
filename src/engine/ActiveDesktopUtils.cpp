/*
 * Holds the program's single CActiveDesktopUtils. It is created on demand, only while $DISPLAY
 * names a display and the session is not Wayland, and deleted by a static finaliser when the
 * program ends. CreateActiveDesktop connects a CX11RootWallpaper once. Until that connection is
 * held, every SetWallpaper, PrepareWallpaper and ShowPreparedWallpaper call returns false or null.
 * The pictures are handed to it as opaque views over the bitmap's own pixels.
 */
#include "engine/ActiveDesktopUtils.h"

#include "engine/pictures/BmpReader.h"
#include "engine/pictures/PictureFile.h"
#include "platform/gui/WaylandSession.h"

#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

CActiveDesktopUtils* g_instance = nullptr;

// Deletes the instance when the program ends.
struct Finaliser {
    // As a static object, this destructor runs during program teardown.
    ~Finaliser() { CActiveDesktopUtils::ReleaseInstance(); }
} g_finaliser;

// The bitmap's rows without their alpha; TBitmap32 rows carry no padding.
QImage OpaqueView(const TBitmap32& picture)
{
    if (picture.Empty()) return QImage();
    // The view wraps the bitmap's pixels without copying them, so it is usable only while the
    // picture lives. A line is width × 4 bytes, and Format_RGB32 ignores the alpha byte.
    return QImage(reinterpret_cast<const uchar*>(picture.Bits()), picture.Width(), picture.Height(),
                  qsizetype(picture.Width()) * 4, QImage::Format_RGB32);
}

// In a Wayland session the root window is XWayland's, which no one sees.
bool SeenRootWindow()
{
    const char* display = std::getenv("DISPLAY");
    // $DISPLAY must be set and non-empty.
    return display && *display && !platform::InWaylandSession();
}

} // namespace

CActiveDesktopUtils* CActiveDesktopUtils::GetInstance()
{
    // A null result is not remembered, so the next call checks the environment again.
    if (!g_instance && SeenRootWindow()) g_instance = new CActiveDesktopUtils();
    return g_instance;
}

void CActiveDesktopUtils::ReleaseInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

CActiveDesktopUtils::~CActiveDesktopUtils() { ReleaseActiveDesktop(); }

bool CActiveDesktopUtils::CreateActiveDesktop()
{
    // A failed connection leaves the pointer null, so the next call tries again.
    if (!m_activeDesktop) m_activeDesktop = platform::CX11RootWallpaper::Connect();
    return m_activeDesktop != nullptr;
}

void CActiveDesktopUtils::ReleaseActiveDesktop() { m_activeDesktop.reset(); }

bool CActiveDesktopUtils::SetWallpaper(const std::string& bmpFile, platform::EWallpaperPlacement placement)
{
    if (!m_activeDesktop) return false;
    TBitmap32 picture;
    {
        // The file's bytes live only in this scope, so they are freed before the X call.
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(bmpFile, bytes) || !ReadBmpPicture(bytes.data(), bytes.size(), picture)) return false;
    }
    return SetWallpaper(picture, placement);
}

bool CActiveDesktopUtils::SetWallpaper(const TBitmap32& picture, platform::EWallpaperPlacement placement)
{
    return m_activeDesktop && m_activeDesktop->SetPicture(OpaqueView(picture), placement);
}

platform::PreparedRootPicture CActiveDesktopUtils::PrepareWallpaper(const TBitmap32& picture,
                                                                    platform::EWallpaperPlacement placement,
                                                                    const platform::TRowsReady& rowsReady) const
{
    if (!m_activeDesktop) return nullptr;
    return m_activeDesktop->Prepare(OpaqueView(picture), placement, rowsReady);
}

bool CActiveDesktopUtils::ShowPreparedWallpaper(platform::PreparedRootPicture prepared)
{
    return m_activeDesktop && m_activeDesktop->Show(std::move(prepared));
}
