#include "platform/TextFile.h"

#include "platform/Conversions.h"
#include "platform/FileDescriptor.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

std::string SystemErrorText(int error) { return std::strerror(error); }

// O_NONBLOCK keeps a FIFO from blocking the open; only regular files are read.
int OpenForReading(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
}

bool IsRegularFile(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
}

bool IsFolder(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

off_t FileSize(int fd)
{
    struct stat info {};
    return ::fstat(fd, &info) == 0 ? info.st_size : 0;
}

std::string TooLargeText(const std::string& path, size_t maxSize)
{
    return "File " + path + " is larger than the limit of " + std::to_string(maxSize) + " bytes";
}

// Reads to the end of the file, but never more than maxSize + 1 bytes, so that a
// file growing while it is read is still caught as too large.
bool ReadAll(int fd, const std::string& path, size_t maxSize, std::string& bytes, std::string& reason)
{
    bytes.clear();
    bytes.reserve(std::min(static_cast<size_t>(std::max<off_t>(FileSize(fd), 0)), maxSize));
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        const size_t wanted = std::min(chunk.size(), maxSize + 1 - bytes.size());
        const ssize_t count = ::read(fd, chunk.data(), wanted);
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            reason = "Cannot read file " + path + ": " + SystemErrorText(errno);
            return false;
        }
        if (count == 0) return true;
        bytes.append(chunk.data(), static_cast<size_t>(count));
        if (bytes.size() > maxSize) {
            reason = TooLargeText(path, maxSize);
            return false;
        }
    }
}

bool WriteAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t count = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (count < 0 && errno == EINTR) continue;
        if (count == 0) errno = EIO;
        if (count <= 0) return false;
        done += static_cast<size_t>(count);
    }
    return true;
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string FileNameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A rename is only durable once the folder entry is on disk too. The new content
// is already in place when this runs, so a failure here is not reported.
void SyncFolder(const std::string& folder)
{
    CFileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.IsOpen()) ::fsync(dir.Get());
}

// A uniquely named file beside the target; removed again unless kept.
class TemporaryFile {
public:
    explicit TemporaryFile(const std::string& target)
    {
        const std::string pattern = FolderOf(target) + "/." + FileNameOf(target) + ".XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        file_.Reset(::mkostemp(name.data(), O_CLOEXEC));
        if (file_.IsOpen()) path_.assign(name.data());
    }
    ~TemporaryFile()
    {
        file_.Close();
        if (!kept_ && !path_.empty()) ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    bool IsCreated() const { return file_.IsOpen(); }
    int Descriptor() const { return file_.Get(); }
    const std::string& Path() const { return path_; }
    bool CloseFile() { return file_.Close(); }
    void Keep() { kept_ = true; }

private:
    CFileDescriptor file_;
    std::string path_;
    bool kept_ = false;
};

// Reads errno before anything else can change it.
bool Failed(std::string& reason, const char* what, const std::string& subject)
{
    const int error = errno;
    reason = std::string(what) + subject + ": " + SystemErrorText(error);
    return false;
}

} // namespace

bool LoadBytesFromFile(const std::string& path, std::string& bytes, std::string& reason, size_t maxSize)
{
    CFileDescriptor file(OpenForReading(path));
    if (!file.IsOpen() || !IsRegularFile(file.Get())) {
        reason = "Cannot open file " + path;
        return false;
    }
    if (static_cast<uint64_t>(FileSize(file.Get())) > maxSize) {
        reason = TooLargeText(path, maxSize);
        return false;
    }
    return ReadAll(file.Get(), path, maxSize, bytes, reason);
}

std::string NormalizeLineBreaks(const std::string& text)
{
    std::string result;
    result.reserve(text.size() + text.size() / 8 + 2);
    bool lineOpen = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            result += "\r\n";
            lineOpen = false;
        } else {
            result += c;
            lineOpen = true;
        }
    }
    if (lineOpen) result += "\r\n";
    return result;
}

std::string LoadStringFromFile(const std::string& path)
{
    std::string bytes, reason;
    if (!LoadBytesFromFile(path, bytes, reason)) throw Error(reason);
    return NormalizeLineBreaks(bytes);
}

bool SaveStringToFileAtomically(const std::string& path, const std::string& bytes, mode_t mode,
                                std::string& reason)
{
    TemporaryFile temp(path);
    if (!temp.IsCreated()) return Failed(reason, "Cannot create a temporary file beside ", path);
    if (::fchmod(temp.Descriptor(), mode) != 0) return Failed(reason, "Cannot set the mode of ", temp.Path());
    if (!WriteAll(temp.Descriptor(), bytes)) return Failed(reason, "Cannot write ", temp.Path());
    if (::fsync(temp.Descriptor()) != 0) return Failed(reason, "Cannot flush ", temp.Path());
    if (!temp.CloseFile()) return Failed(reason, "Cannot close ", temp.Path());
    if (::rename(temp.Path().c_str(), path.c_str()) != 0) return Failed(reason, "Cannot replace ", path);
    temp.Keep();
    SyncFolder(FolderOf(path));
    return true;
}

bool ForceDirectories(const std::string& path, mode_t mode)
{
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (!folder.empty() && ::mkdir(folder.c_str(), mode) != 0 && !IsFolder(folder)) return false;
        if (slash == std::string::npos) break;
    }
    return IsFolder(path);
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace platform
