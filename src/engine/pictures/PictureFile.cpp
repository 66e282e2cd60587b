/*
 * Chooses a picture reader by the file name's extension and hands the picture's rows to a
 * receiver. JPEG files are streamed from an open descriptor by the JPEG reader, which tells the
 * receiver its own reasons. All other formats are read whole into memory, decoded into a TBitmap32
 * and handed over through IPictureRows::Whole; here each failure's reason is passed to Refused.
 * Files are opened only through OpenPictureFile, which admits regular files of up to
 * kMaxPictureFileSize bytes. LoadPictureFileByTwoReaders opens the same JPEG file twice and
 * decodes it on two threads, with one descriptor each.
 */
#include "engine/pictures/PictureFile.h"

#include "engine/pictures/BitmapRows.h"
#include "engine/pictures/BmpReader.h"
#include "engine/pictures/GifReader.h"
#include "engine/pictures/JpegReader.h"
#include "engine/pictures/MetafileReader.h"
#include "engine/pictures/PcxReader.h"
#include "engine/pictures/UniBmp.h"
#include "platform/Conversions.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <thread>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class TPictureFormat { Unknown, Bitmap, Jpeg, Metafile, Gif, Pcx };

struct TExtensionFormat {
    const char* extension;
    TPictureFormat format;
};

// The single table of accepted extensions, in upper case with the dot. FormatOfFile and
// UnknownKindReason both read it.
constexpr TExtensionFormat kExtensionFormats[] = {
    {".BMP", TPictureFormat::Bitmap},   {".DIB", TPictureFormat::Bitmap},
    {".JPG", TPictureFormat::Jpeg},     {".JPEG", TPictureFormat::Jpeg},
    {".WMF", TPictureFormat::Metafile}, {".EMF", TPictureFormat::Metafile},
    {".GIF", TPictureFormat::Gif},      {".PCX", TPictureFormat::Pcx},
};

TPictureFormat FormatOfFile(const std::string& fileName)
{
    // The extension is upper-cased first, so "photo.jpeg" and "PHOTO.Jpeg" both give ".JPEG" and
    // thus Jpeg.
    const std::string extension = platform::UpperCase(platform::ExtractFileExt(fileName));
    for (const TExtensionFormat& entry : kExtensionFormats)
        if (extension == entry.extension) return entry.format;
    return TPictureFormat::Unknown;
}

// Why a file of a kind not in the list is refused, naming the kinds that are.
std::string UnknownKindReason(const std::string& fileName)
{
    // The extension is kept as written: "scan.tif" gives: an unknown kind of picture file ".tif";
    // the programs read .BMP .DIB .JPG .JPEG .WMF .EMF .GIF .PCX
    const std::string extension = platform::ExtractFileExt(fileName);
    std::string reason = extension.empty() ? "a file name without an extension"
                                           : "an unknown kind of picture file \"" + extension + "\"";
    reason += "; the programs read";
    for (const TExtensionFormat& entry : kExtensionFormats) reason += std::string(" ") + entry.extension;
    return reason;
}

// Owns one descriptor and closes it on destruction or when Reset replaces it. Copying is deleted,
// so each descriptor is closed only once.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : m_fd(fd) {}
    ~FileDescriptor() { Reset(-1); }
    void Reset(int fd)
    {
        if (m_fd >= 0) close(m_fd);
        m_fd = fd;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool ReadAll(int fd, std::vector<uint8_t>& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        // Reads until the vector is full. An interrupted read is retried; any other error returns
        // false and leaves errno set for the caller's message.
        const ssize_t count = read(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return false;
        if (count == 0) break;  // the file shrank while it was read
        done += size_t(count);
    }
    // On an early end of file, the bytes are cut to what was read.
    bytes.resize(done);
    return true;
}

// Opens a regular file of at most kMaxPictureFileSize bytes; non-blocking, so
// that opening a FIFO named like a picture cannot hang (regular files read the
// same either way). -1 for anything else, with why in failure when given.
int OpenPictureFile(const std::string& fileName, FileDescriptor& file, std::string* failure = nullptr)
{
    // The descriptor stays held in file even when a check below refuses it, and it is closed
    // together with file.
    file.Reset(open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat status {};
    std::string why;
    if (file.Get() < 0 || fstat(file.Get(), &status) != 0) why = std::strerror(errno);
    else if (!S_ISREG(status.st_mode)) why = "not a regular file";
    else if (status.st_size < 0 || uint64_t(status.st_size) > kMaxPictureFileSize) why = "larger than 512 MB";
    else return file.Get();
    if (failure) *failure = why;
    return -1;
}

// Whether both descriptors are open on the same file: a name opened twice may
// meanwhile have been given to another file.
bool SameFile(int first, int second)
{
    struct stat a {}, b {};
    // Device and inode numbers identify a file whatever name it was opened by.
    return fstat(first, &a) == 0 && fstat(second, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The formats decoded whole, from the file's bytes; false with the reader's
// reason in failure.
bool DecodeWhole(TPictureFormat format, const std::vector<uint8_t>& bytes, TBitmap32& target,
                 TBitmapFiles bitmapFiles, std::string& failure)
{
    const uint8_t* data = bytes.data();
    const size_t size = bytes.size();
    switch (format) {
    case TPictureFormat::Bitmap:
        // Only the PlainOrCompressed setting also unpacks the compressed bitmap containers.
        return bitmapFiles == TBitmapFiles::PlainOrCompressed
                   ? ReadUniBitmapPicture(data, size, target, &failure)
                   : ReadBmpPicture(data, size, target, &failure);
    // LoadPictureFile streams JPEG and refuses Unknown before calling this, so both cases only
    // fall through to false.
    case TPictureFormat::Jpeg:
        break;
    case TPictureFormat::Metafile:
        return ReadMetafilePicture(data, size, target, &failure);
    case TPictureFormat::Gif:
        return ReadGifPicture(data, size, target, &failure);
    case TPictureFormat::Pcx:
        return ReadPcxPicture(data, size, target, &failure);
    case TPictureFormat::Unknown:
        break;
    }
    return false;
}

// False, having told rows why.
bool Refuse(IPictureRows& rows, const std::string& reason)
{
    rows.Refused(reason);
    return false;
}

} // namespace

// The vector is sized from fstat, and ReadAll cuts it down if the file shrank; a file that grew
// meanwhile is read only up to its stated size. A failing fstat or read is reported with errno's
// text.
bool ReadWholeFile(const std::string& fileName, std::vector<uint8_t>& bytes, std::string* failure)
{
    FileDescriptor file;
    if (OpenPictureFile(fileName, file, failure) < 0) return false;
    struct stat status {};
    if (fstat(file.Get(), &status) == 0) {
        bytes.assign(size_t(status.st_size), 0);
        if (ReadAll(file.Get(), bytes)) return true;
    }
    return RefusePicture(failure, std::strerror(errno));
}

// The JPEG reader tells rows its own reasons; the others' reasons are told here.
bool LoadPictureFile(const std::string& fileName, IPictureRows& rows, bool bestQuality, TBitmapFiles bitmapFiles)
{
    // A std::bad_alloc anywhere on the way is told to rows as out of memory. Any other exception
    // fails without a reason.
    try {
        const TPictureFormat format = FormatOfFile(fileName);
        if (format == TPictureFormat::Unknown) return Refuse(rows, UnknownKindReason(fileName));
        std::string failure;
        if (format == TPictureFormat::Jpeg) {
            FileDescriptor file;
            if (OpenPictureFile(fileName, file, &failure) < 0) return Refuse(rows, failure);
            // The descriptor stays open through the whole streamed read and is closed when file
            // leaves scope.
            return ReadJpegFileRows(file.Get(), rows, bestQuality);
        }
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(fileName, bytes, &failure)) return Refuse(rows, failure);
        TBitmap32 picture;
        if (!DecodeWhole(format, bytes, picture, bitmapFiles, failure)) return Refuse(rows, failure);
        // Whole's verdict is the result, since the receiver may still refuse the picture in Begin.
        return rows.Whole(picture);
    } catch (const std::bad_alloc&) {
        return Refuse(rows, "out of memory");
    } catch (...) {
        return false;
    }
}

bool IsStreamedPictureFile(const std::string& fileName)
{
    return FormatOfFile(fileName) == TPictureFormat::Jpeg;
}

bool IsPictureFilePaintedByToolkit(const std::string& fileName)
{
    return FormatOfFile(fileName) == TPictureFormat::Metafile;
}

bool LoadPictureFile(const std::string& fileName, TBitmap32& target, bool bestQuality,
                     TBitmapFiles bitmapFiles, const TNeededSize& neededSize)
{
    CBitmapRows picture(neededSize);
    // The rows go into picture first; target is reached only through MoveTo, and only after
    // loading succeeded.
    return LoadPictureFile(fileName, picture, bestQuality, bitmapFiles) && picture.MoveTo(target);
}

std::optional<bool> LoadPictureFileByTwoReaders(const std::string& fileName, IPictureRows& upper,
                                                IPictureRows& lower, bool bestQuality)
{
    FileDescriptor upperFile, lowerFile;
    bool lowerRead = false;
    std::thread lowerReader;
    try {
        // The conditions short-circuit in order, so a name that is not JPEG opens nothing. Two
        // descriptors give each reader its own file offset. SameFile refuses when the name was
        // given to another file between the two opens, and lseek returns lowerFile to its start
        // after the scan check, ready for its reader.
        if (FormatOfFile(fileName) != TPictureFormat::Jpeg || OpenPictureFile(fileName, upperFile) < 0 ||
            OpenPictureFile(fileName, lowerFile) < 0 || !SameFile(upperFile.Get(), lowerFile.Get()) ||
            !IsSingleScanJpegFile(lowerFile.Get()) || lseek(lowerFile.Get(), 0, SEEK_SET) != 0)
            return std::nullopt;
        // Starting a thread may throw, which gives nothing. The lambda holds lowerRead, lowerFile
        // and lower by reference, so the thread must be joined before any of them leaves scope.
        lowerReader = std::thread([&] { lowerRead = ReadJpegFileRows(lowerFile.Get(), lower, bestQuality); });
    } catch (...) {
        return std::nullopt;
    }
    // The upper rows are decoded here while the thread decodes the lower ones; the result is true
    // only if both succeed.
    const bool upperRead = ReadJpegFileRows(upperFile.Get(), upper, bestQuality);
    lowerReader.join();
    return upperRead && lowerRead;
}
