#include "engine/WallpaperUtils.h"

#include "engine/ActiveDesktopUtils.h"
#include "engine/pictures/BmpReader.h"
#include "engine/pictures/PictureFile.h"
#include "platform/Conversions.h"
#include "platform/FileDescriptor.h"
#include "platform/Registry.h"
#include "platform/TextFile.h"
#include "platform/XdgDirs.h"
#include "platform/StepTrace.h" // TMPTRACE
#include "platform/gui/DesktopWallpaper.h"

#include <QGuiApplication>
#include <QScreen>

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

CWallpaperUtils* g_instance = nullptr;

// Deletes the instance when the program ends.
struct Finaliser {
    ~Finaliser() { CWallpaperUtils::ReleaseInstance(); }
} g_finaliser;

constexpr mode_t kFolderMode = 0755;
constexpr mode_t kFileMode = 0644;

// What a style records in the registry and how the picture is shown.
struct TStyleValues {
    const char* tileWallpaper;
    const char* wallpaperStyle;
    platform::EWallpaperPlacement placement;
};

TStyleValues StyleValues(int style)
{
    switch (style) {
    case CWallpaperStyleEx::TILE: return {"1", "0", platform::EWallpaperPlacement::Tile};
    case CWallpaperStyleEx::STRETCH: return {"0", "2", platform::EWallpaperPlacement::Stretch};
    default: return {"0", "0", platform::EWallpaperPlacement::Center}; // CENTER, BESTFIT
    }
}

QSize PlatformPrimaryScreenSize()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return QSize();
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return QSize();
    return screen->size() * screen->devicePixelRatio();
}

bool WriteAll(int fd, const char* data, size_t size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= size_t(written);
    }
    return true;
}

// Copies what it can of the rest of the source inside the kernel, without
// passing the bytes through this process. False on a failure after the copy
// began; when it cannot begin (another file system, no support) the caller's
// reading and writing from the current offsets does the work.
bool CopyInKernel(int sourceFd, int targetFd)
{
    constexpr size_t kChunk = size_t(1) << 30;
    bool started = false;
    for (;;) {
        const ssize_t count = ::copy_file_range(sourceFd, nullptr, targetFd, nullptr, kChunk, 0);
        if (count > 0) started = true;
        else if (count == 0) return true;
        else if (errno != EINTR) return !started;
    }
}

bool CopyContents(const std::string& source, int targetFd)
{
    const platform::CFileDescriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!in.IsOpen() || ::fstat(in.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    if (!CopyInKernel(in.Get(), targetFd)) return false;
    // Reads on from where the kernel stopped; at the end of the file at once.
    std::vector<char> buffer(size_t(1) << 16);
    for (;;) {
        const ssize_t count = ::read(in.Get(), buffer.data(), buffer.size());
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        if (count == 0) return true;
        if (!WriteAll(targetFd, buffer.data(), size_t(count))) return false;
    }
}

// Copies source to a new hidden file in folder and flushes it to disk; its path,
// or empty (and nothing left behind) on failure.
std::string CopyToTemporary(const std::string& source, const std::string& folder, const std::string& name)
{
    const std::string pattern = folder + "." + name + ".XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    platform::CFileDescriptor out(::mkostemp(path.data(), O_CLOEXEC));
    if (!out.IsOpen()) return std::string();
    const bool copied = CopyContents(source, out.Get()) && ::fchmod(out.Get(), kFileMode) == 0 &&
                        (platform::TraceStep("TMPTRACE fsync start"), ::fsync(out.Get()) == 0) && out.Close();
    if (!copied) {
        ::unlink(path.data());
        return std::string();
    }
    return path.data();
}

// Records the style and asks the running desktop to show the file. The key is
// opened without creation and the opening is not tested: a key that does not
// open makes the first write raise, and the desktop is then not asked.
bool ShowByDesktop(const std::string& file, const TStyleValues& values)
{
    try {
        platform::CRegistry registry;
        registry.OpenKey(platform::RootKey::HKEY_CURRENT_USER, "\\Control Panel\\desktop\\", false);
        registry.WriteString("TileWallpaper", values.tileWallpaper);
        registry.WriteString("WallpaperStyle", values.wallpaperStyle);
        return platform::SetDesktopSettingWallpaper(file, values.placement);
    } catch (const platform::Error&) {
        return false;
    }
}

// picture: the file's pixels when they are at hand, else null.
bool ShowByRootWindow(const std::string& file, const TBitmap32* picture, platform::EWallpaperPlacement placement)
{
    CActiveDesktopUtils* activeDesktop = CActiveDesktopUtils::GetInstance();
    if (!activeDesktop || !activeDesktop->CreateActiveDesktop()) return false;
    return picture ? activeDesktop->SetWallpaper(*picture, placement) : activeDesktop->SetWallpaper(file, placement);
}

} // namespace

CWallpaperUtils* CWallpaperUtils::GetInstance()
{
    if (!g_instance) g_instance = new CWallpaperUtils();
    return g_instance;
}

void CWallpaperUtils::ReleaseInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

CWallpaperUtils::CWallpaperUtils()
    : PrimaryScreenSize(PlatformPrimaryScreenSize), WindowsFolder(platform::XdgDataHome() + "/dalto/"),
      WallpaperFileName("Wallpaper.BMP")
{
}

bool CWallpaperUtils::SetWallpaperFile(const std::string& file, CWallpaperStyleEx style)
{
    return ChangeWallpaper(file, style, nullptr);
}

bool CWallpaperUtils::SetWallpaperFile(const std::string& file, CWallpaperStyleEx style, const TBitmap32& picture)
{
    return ChangeWallpaper(file, style, &picture);
}

bool CWallpaperUtils::ChangeWallpaper(const std::string& file, CWallpaperStyleEx style, const TBitmap32* picture)
{
    const std::string target = TargetPath();
    if (file != target) {
        if (!ReplaceTarget(file, style)) return false;
    } else if (style.value == CWallpaperStyleEx::AUTO && !GetAutoWallpaperStyle(target, style)) {
        return false;
    }
    const TStyleValues values = StyleValues(style.value);
    // The desktop is always given the copy in the Windows folder, never the caller's file.
    const bool r = ShowByDesktop(target, values);
    platform::TraceStep("TMPTRACE desktop end");
    return r || ShowByRootWindow(target, picture, values.placement);
}

bool CWallpaperUtils::ReplaceTarget(const std::string& file, CWallpaperStyleEx& style)
{
    if (!platform::ForceDirectories(WindowsFolder, kFolderMode)) return false;
    platform::TraceStep("TMPTRACE copy start");
    const std::string temporary = CopyToTemporary(file, WindowsFolder, WallpaperFileName);
    platform::TraceStep("TMPTRACE copy end");
    if (temporary.empty()) return false;
    // The copy holds the same bytes, so AUTO is resolved before it replaces anything.
    const bool placed = (style.value != CWallpaperStyleEx::AUTO || AutoStyleOfBitmap(temporary, style)) &&
                        ::rename(temporary.c_str(), TargetPath().c_str()) == 0;
    if (!placed) ::unlink(temporary.c_str());
    return placed;
}

bool CWallpaperUtils::ClearDesktopWallpaper() { return platform::ClearDesktopWallpaper(); }

bool CWallpaperUtils::GetAutoWallpaperStyle(const std::string& file, CWallpaperStyleEx& style)
{
    if (platform::UpperCase(platform::ExtractFileExt(file)) != ".BMP") return false;
    return AutoStyleOfBitmap(file, style);
}

bool CWallpaperUtils::AutoStyleOfBitmap(const std::string& file, CWallpaperStyleEx& style)
{
    std::vector<uint8_t> bytes;
    TBitmap32 bitmap;
    if (!ReadWholeFile(file, bytes) || !ReadBmpPicture(bytes.data(), bytes.size(), bitmap)) return false;
    const QSize screen = PrimaryScreenSize ? PrimaryScreenSize() : QSize();
    if (screen.isEmpty()) return false;
    const int64_t pictureArea = int64_t(bitmap.Width()) * bitmap.Height();
    const int64_t screenArea = int64_t(screen.width()) * screen.height();
    // The quotient in single precision: exactly 60 % then lies above the double 0.6.
    const float ratio = float(double(pictureArea) / double(screenArea));
    if (ratio > 0.6) style.value = CWallpaperStyleEx::STRETCH;
    else if (ratio > 0.25f) style.value = CWallpaperStyleEx::CENTER;
    else style.value = CWallpaperStyleEx::TILE;
    return true;
}
