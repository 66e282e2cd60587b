/*
 * Reads regular files whole under a size cap, rewrites their line breaks as CR LF, saves through
 * CReplacementFile, and creates chains of folders. LoadBytesFromFile opens without blocking on a
 * FIFO, rejects anything but a regular file, compares the stat size with the cap, then reads with
 * ReadAll. Its failure argument is set before each stage, so it names the stage that failed.
 * LoadStringFromFile builds on it, turns a failure into an Error, and normalises the text.
 */
#include "platform/TextFile.h"

#include "platform/Conversions.h"
#include "platform/FileDescriptor.h"
#include "platform/ReplacementFile.h"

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
bool ReadAll(int fd, const std::string& path, size_t maxSize, std::string& bytes, std::string& reason,
             EReadFailure& failure)
{
    bytes.clear();
    // Reserves no more than maxSize; a failed or negative stat size reserves nothing.
    bytes.reserve(std::min(static_cast<size_t>(std::max<off_t>(FileSize(fd), 0)), maxSize));
    std::vector<char> chunk(64 * 1024);
    for (;;) {
        // The total never passes maxSize + 1. With maxSize 100 and 90 bytes held, 11 are asked
        // for, and 101 bytes mark the file too large.
        const size_t wanted = std::min(chunk.size(), maxSize + 1 - bytes.size());
        const ssize_t count = ::read(fd, chunk.data(), wanted);
        // A read interrupted by a signal is retried.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            reason = "Cannot read file " + path + ": " + SystemErrorText(errno);
            failure = EReadFailure::CannotRead;
            return false;
        }
        // End of file reached with at most maxSize bytes.
        if (count == 0) return true;
        bytes.append(chunk.data(), static_cast<size_t>(count));
        if (bytes.size() > maxSize) {
            reason = TooLargeText(path, maxSize);
            failure = EReadFailure::TooLarge;
            return false;
        }
    }
}

} // namespace

bool LoadBytesFromFile(const std::string& path, std::string& bytes, std::string& reason, size_t maxSize)
{
    EReadFailure failure = EReadFailure::CannotOpen;
    return LoadBytesFromFile(path, bytes, reason, maxSize, failure);
}

bool LoadBytesFromFile(const std::string& path, std::string& bytes, std::string& reason, size_t maxSize,
                       EReadFailure& failure)
{
    CFileDescriptor file(OpenForReading(path));
    // CannotOpen covers both a failed open and a file that is not regular; it is then switched to
    // TooLarge for the size check, and ReadAll sets CannotRead itself.
    failure = EReadFailure::CannotOpen;
    if (!file.IsOpen()) {
        reason = "Cannot open file " + path + ": " + SystemErrorText(errno);
        return false;
    }
    if (!IsRegularFile(file.Get())) {
        reason = "Cannot open file " + path + ": not a plain file";
        return false;
    }
    failure = EReadFailure::TooLarge;
    // The stat size only rejects early; a file that grows is caught by ReadAll.
    if (static_cast<uint64_t>(FileSize(file.Get())) > maxSize) {
        reason = TooLargeText(path, maxSize);
        return false;
    }
    return ReadAll(file.Get(), path, maxSize, bytes, reason, failure);
}

std::string NormalizeLineBreaks(const std::string& text)
{
    std::string result;
    // Leaves room for added CRs, one per eight bytes, plus a final CR LF.
    result.reserve(text.size() + text.size() / 8 + 2);
    bool lineOpen = false;
    size_t i = 0;
    while (i < text.size()) {
        // The line up to its break goes in one piece.
        size_t lineEnd = i;
        while (lineEnd < text.size() && text[lineEnd] != '\r' && text[lineEnd] != '\n') ++lineEnd;
        // An empty line adds nothing but its break.
        if (lineEnd > i) {
            result.append(text, i, lineEnd - i);
            lineOpen = true;
        }
        if (lineEnd == text.size()) break;
        // CR LF is one break and skips two bytes, while a lone CR or LF skips one. For example,
        // "a\r\nb\rc\n" gives "a\r\nb\r\nc\r\n".
        i = lineEnd + (text[lineEnd] == '\r' && lineEnd + 1 < text.size() && text[lineEnd + 1] == '\n' ? 2 : 1);
        result += "\r\n";
        lineOpen = false;
    }
    // Text that does not end in a break still gets a final CR LF; empty text stays "".
    if (lineOpen) result += "\r\n";
    return result;
}

std::string LoadStringFromFile(const std::string& path)
{
    std::string bytes, reason;
    EReadFailure failure = EReadFailure::CannotOpen;
    if (!LoadBytesFromFile(path, bytes, reason, kMaxFileReadSize, failure))
        throw Error(failure == EReadFailure::CannotOpen ? "Cannot open file " + path : reason);
    return NormalizeLineBreaks(bytes);
}

bool SaveStringToFileAtomically(const std::string& path, const std::string& bytes, mode_t mode,
                                std::string& reason)
{
    CReplacementFile file(path, mode);
    // Commit runs only after a complete write.
    if (file.Write(bytes) && file.Commit()) return true;
    reason = file.Reason();
    return false;
}

bool ForceDirectories(const std::string& path, mode_t mode)
{
    // The search starts at index 1 so that a leading "/" gives no empty first folder. "/a/b" tries
    // "/a" and then "/a/b", where npos takes the whole path.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        // A failed mkdir is fine when the folder exists anyway, through EEXIST or another process.
        // The mkdir errno is put back because the stat in IsFolder may change it.
        if (!folder.empty() && ::mkdir(folder.c_str(), mode) != 0) {
            const int error = errno;
            if (!IsFolder(folder)) {
                errno = error;
                return false;
            }
        }
        if (slash == std::string::npos) break;
    }
    // An empty path creates nothing and gives false.
    return IsFolder(path);
}

bool FileExists(const std::string& path)
{
    struct stat info {};
    // stat follows links, so a link to a regular file counts.
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace platform
