#include "engine/WallpaperUtils.h"

#include "engine/ActiveDesktopUtils.h"
#include "engine/pictures/BmpReader.h"
#include "engine/pictures/BmpWriter.h"
#include "engine/pictures/PictureFile.h"
#include "platform/Conversions.h"
#include "platform/FileDescriptor.h"
#include "platform/Registry.h"
#include "platform/TemporaryFile.h"
#include "platform/TextFile.h"
#include "platform/XdgDirs.h"
#include "platform/gui/DesktopPixels.h"
#include "platform/gui/DesktopWallpaper.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <future>
#include <system_error>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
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
    // CENTER, BESTFIT. The composed wallpaper has the size of the whole desktop
    // and is set CENTER: centred on the whole desktop, across all monitors, as
    // the root window shows it, not on each monitor.
    default: return {"0", "0", platform::EWallpaperPlacement::Span};
    }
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
    if (!in.IsOpen() || ::fstat(in.Get(), &info) != 0) return false;
    if (!S_ISREG(info.st_mode)) {
        errno = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
        return false;
    }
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

// Every write saves the whole store and flushes it to disk: a string value the
// key holds already is left as it is.
void WriteChangedString(platform::CRegistry& registry, const std::string& name, const std::string& value)
{
    if (registry.ValueExists(name) && registry.GetDataType(name) == platform::RegDataType::String &&
        registry.ReadString(name) == value)
        return;
    registry.WriteString(name, value);
}

// Records the style and asks the running desktop to show the file (unless
// askDesktop is false: none runs). The key is opened without creation and the
// opening is not tested: a key that does not open makes the first access
// raise, and the desktop is then not asked.
bool ShowByDesktop(const std::string& file, const TStyleValues& values, bool askDesktop)
{
    try {
        platform::CRegistry registry;
        registry.OpenKey(platform::RootKey::HKEY_CURRENT_USER, "\\Control Panel\\desktop\\", false);
        WriteChangedString(registry, "TileWallpaper", values.tileWallpaper);
        WriteChangedString(registry, "WallpaperStyle", values.wallpaperStyle);
        return askDesktop && platform::SetDesktopSettingWallpaper(file, values.placement);
    } catch (const platform::Error&) {
        return false;
    }
}

CActiveDesktopUtils* HeldActiveDesktop()
{
    CActiveDesktopUtils* activeDesktop = CActiveDesktopUtils::GetInstance();
    return activeDesktop && activeDesktop->CreateActiveDesktop() ? activeDesktop : nullptr;
}

bool ShowFileByRootWindow(const std::string& file, platform::EWallpaperPlacement placement)
{
    CActiveDesktopUtils* activeDesktop = HeldActiveDesktop();
    return activeDesktop && activeDesktop->SetWallpaper(file, placement);
}

// The root window's half of a change sent ahead on a thread of its own
// (CActiveDesktopUtils::PrepareWallpaper); invalid when none was sent.
using TRootUpload = std::future<platform::PreparedRootPicture>;

// Only where the root window is sure to show the wallpaper: no desktop of ours
// runs, an X display takes connections and the placement is known before the
// file is.
TRootUpload StartRootUpload(const TBitmap32& picture, CWallpaperStyleEx style, const platform::TRowsReady& rowsReady)
{
    if (style.value == CWallpaperStyleEx::AUTO || platform::CurrentDesktop() != platform::EDesktop::Unknown)
        return TRootUpload();
    const CActiveDesktopUtils* activeDesktop = HeldActiveDesktop();
    if (!activeDesktop) return TRootUpload();
    const platform::EWallpaperPlacement placement = StyleValues(style.value).placement;
    try {
        return std::async(std::launch::async, [activeDesktop, &picture, placement, &rowsReady] {
            return activeDesktop->PrepareWallpaper(picture, placement, rowsReady);
        });
    } catch (const std::system_error&) {
        // No thread to spare: the root window is then given the picture afterwards.
        return TRootUpload();
    }
}

bool ShowPictureByRootWindow(const TBitmap32& picture, TRootUpload& upload, platform::EWallpaperPlacement placement)
{
    CActiveDesktopUtils* activeDesktop = HeldActiveDesktop();
    if (!activeDesktop) return false;
    if (!upload.valid()) return activeDesktop->SetWallpaper(picture, placement);
    return activeDesktop->ShowPreparedWallpaper(upload.get());
}

// A bitmap file as SetWallpaperBitmap writes it. A descriptor of its own on it
// has each piece sent to disk as soon as it is written, so that the flush
// before the file replaces the target finds little left to do.
class CFreshFile {
public:
    explicit CFreshFile(std::string path) : m_path(std::move(path)) {}

    // size bytes at offset of the file are written.
    void Written(uint64_t offset, size_t size)
    {
        if (!m_opened) m_file.Reset(::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
        m_opened = true;
        if (m_file.IsOpen()) ::sync_file_range(m_file.Get(), off_t(offset), off_t(size), SYNC_FILE_RANGE_WRITE);
    }
    // A plain file with no other name, on the file system of the folder:
    // renaming it there moves nothing else.
    bool MayMoveInto(const std::string& folder) const
    {
        struct stat opened {}, named {}, there {};
        return m_file.IsOpen() && ::fstat(m_file.Get(), &opened) == 0 && ::lstat(m_path.c_str(), &named) == 0 &&
               ::stat(folder.c_str(), &there) == 0 && S_ISREG(named.st_mode) && named.st_dev == opened.st_dev &&
               named.st_ino == opened.st_ino && opened.st_nlink == 1 && opened.st_dev == there.st_dev;
    }
    // Mode and flush: true when the whole file is on disk.
    bool Finish() { return ::fchmod(m_file.Get(), kFileMode) == 0 && ::fsync(m_file.Get()) == 0 && m_file.Close(); }

private:
    std::string m_path;
    platform::CFileDescriptor m_file;
    bool m_opened = false;
};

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
    : PrimaryScreenSize([] { return platform::PrimaryScreenDevicePixels().size(); }),
      WindowsFolder(platform::XdgDataHome() + "/dalto/"), WallpaperFileName("Wallpaper.BMP")
{
}

bool CWallpaperUtils::SetWallpaperFile(const std::string& file, CWallpaperStyleEx style)
{
    return ChangeWallpaper(file, style, [this](platform::EWallpaperPlacement placement) {
        return ShowFileByRootWindow(TargetPath(), placement);
    });
}

// What the first half of a change leaves for the second.
class CWrittenWallpaper {
public:
    CWrittenWallpaper(const TBitmap32& picture, std::string file, CWallpaperStyleEx style)
        : Picture(picture), File(std::move(file)), Style(style), Fresh(File)
    {
    }

    const TBitmap32& Picture;
    std::string File;
    CWallpaperStyleEx Style;
    CFreshFile Fresh;
    // The root window's half, sent ahead; invalid when none was.
    TRootUpload Upload;
    // Whether the running desktop is asked: not where the upload went, which
    // took a look at every process to tell that no desktop of ours runs.
    bool AskDesktop = true;
};

void CWrittenWallpaperDeleter::operator()(CWrittenWallpaper* written) const { delete written; }

bool CWallpaperUtils::SetWallpaperBitmap(const TBitmap32& picture, const std::string& file, CWallpaperStyleEx style,
                                         const platform::TRowsReady& rowsReady)
{
    WrittenWallpaper written = WriteWallpaperBitmap(picture, file, style, rowsReady);
    return written && ShowWrittenWallpaper(std::move(written));
}

WrittenWallpaper CWallpaperUtils::WriteWallpaperBitmap(const TBitmap32& picture, const std::string& file,
                                                       CWallpaperStyleEx style, const platform::TRowsReady& rowsReady)
{
    WrittenWallpaper written(new CWrittenWallpaper(picture, file, style));
    // Over before any return (on a failure by its destructor): rowsReady is
    // not called afterwards.
    TRootUpload& upload = written->Upload;
    upload = StartRootUpload(picture, style, rowsReady);
    written->AskDesktop = !upload.valid();
    std::string reason;
    CFreshFile& fresh = written->Fresh;
    const auto pieceWritten = [&fresh](uint64_t offset, const uint8_t*, size_t size) { fresh.Written(offset, size); };
    if (!SaveBitmapToBmpFile(picture, file, reason, pieceWritten, rowsReady)) {
        // A picture that was never drawn whole is no error of the file.
        if (!platform::RowsReady(rowsReady, picture.Height())) return nullptr;
        throw platform::Error(reason);
    }
    if (upload.valid()) upload.wait();
    return written;
}

bool CWallpaperUtils::ShowWrittenWallpaper(WrittenWallpaper written)
{
    m_writeFailure.clear();
    const std::string& file = written->File;
    CWallpaperStyleEx style = written->Style;
    const auto showByRoot = [&](platform::EWallpaperPlacement placement) {
        return ShowPictureByRootWindow(written->Picture, written->Upload, placement);
    };
    const bool askDesktop = written->AskDesktop;
    if (file == TargetPath()) return ChangeWallpaper(file, style, showByRoot, askDesktop);
    if (!MakeWindowsFolder()) return false;
    // The file, written by us a moment ago, takes the target's place itself
    // where that moves nothing but it; else it is copied as any other.
    if (written->Fresh.MayMoveInto(WindowsFolder)) {
        if (!written->Fresh.Finish()) return WriteFailed("Cannot write " + file);
        // AUTO is resolved before the file replaces anything.
        if (style.value == CWallpaperStyleEx::AUTO && !AutoStyleOfBitmap(file, style)) return AutoStyleFailed(file);
        if (::rename(file.c_str(), TargetPath().c_str()) == 0) return ShowTarget(style, showByRoot, askDesktop);
    }
    if (!ReplaceTarget(file, style)) return false;
    return ShowTarget(style, showByRoot, askDesktop);
}

bool CWallpaperUtils::ChangeWallpaper(const std::string& file, CWallpaperStyleEx style, const TRootShow& showByRoot,
                                      bool askDesktop)
{
    m_writeFailure.clear();
    const std::string target = TargetPath();
    if (file != target) {
        if (!ReplaceTarget(file, style)) return false;
    } else if (style.value == CWallpaperStyleEx::AUTO && !GetAutoWallpaperStyle(target, style)) {
        return AutoStyleFailed(target);
    }
    return ShowTarget(style, showByRoot, askDesktop);
}

bool CWallpaperUtils::ShowTarget(CWallpaperStyleEx style, const TRootShow& showByRoot, bool askDesktop)
{
    const TStyleValues values = StyleValues(style.value);
    // The desktop is always given the copy in the Windows folder, never the caller's file.
    return ShowByDesktop(TargetPath(), values, askDesktop) || showByRoot(values.placement);
}

bool CWallpaperUtils::ReplaceTarget(const std::string& file, CWallpaperStyleEx& style)
{
    if (!MakeWindowsFolder()) return false;
    const std::string target = TargetPath();
    platform::CTemporaryFile copy(target, kFileMode);
    if (!copy.IsCreated() || !CopyContents(file, copy.Descriptor()) || ::fsync(copy.Descriptor()) != 0)
        return WriteFailed("Cannot write " + target);
    // The copy holds the same bytes, so AUTO is resolved before it replaces anything.
    if (style.value == CWallpaperStyleEx::AUTO && !AutoStyleOfBitmap(copy.Path(), style)) return AutoStyleFailed(file);
    return copy.MoveTo(target) || WriteFailed("Cannot replace " + target);
}

bool CWallpaperUtils::MakeWindowsFolder()
{
    return platform::ForceDirectories(WindowsFolder, kFolderMode) || WriteFailed("Cannot make the folder " + WindowsFolder);
}

bool CWallpaperUtils::WriteFailed(const std::string& what)
{
    m_writeFailure = what + ": " + std::strerror(errno);
    return false;
}

bool CWallpaperUtils::AutoStyleFailed(const std::string& file)
{
    m_writeFailure = "The style AUTO cannot be worked out for " + file + ": it does not load as a bitmap, or the "
                     "screen size is unknown";
    return false;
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
