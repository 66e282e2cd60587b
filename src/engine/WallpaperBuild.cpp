#include "engine/WallpaperBuild.h"

#include "engine/pictures/Gr32Utils.h"
#include "engine/pictures/PictureFile.h"
#include "platform/Conversions.h"

#include <optional>
#include <system_error>

CWallpaperBuild::CWallpaperBuild(const std::string& path, TBitmap32& canvas, int canvasWidth, int canvasHeight,
                                 int style, TColor32 background)
    : m_path(platform::WholePath(path)), m_rows(canvas, canvasWidth, canvasHeight, style, background)
{
    // The name as given when the current folder is unknown.
    if (m_path.empty()) m_path = path;
    // Created here, so that the thread finds the instance.
    CGr32Utils::GetInstance();
    try {
        m_thread = std::thread([this] { Load(); });
    } catch (const std::system_error&) {
        // No thread to spare: the picture is loaded at once.
        Load();
    }
}

CWallpaperBuild::~CWallpaperBuild() { Finish(); }

void CWallpaperBuild::Load()
{
    m_rows.SetUpperShare(kUpperReaderShare);
    const std::optional<bool> byTwo = LoadPictureFileByTwoReaders(m_path, m_rows.UpperBand(), m_rows.LowerBand(), true);
    m_loaded = byTwo ? *byTwo : CGr32Utils::GetInstance()->LoadImageFile(m_path, m_rows, true);
    m_rows.End(m_loaded);
}

bool CWallpaperBuild::Finish()
{
    if (m_thread.joinable()) m_thread.join();
    return m_loaded;
}
