/*
 * Creates a uniquely named file beside a target file, locks it with flock at once, and unlinks it
 * on destruction unless it was moved into place. Before each creation the constructor sweeps the
 * target's folder for earlier temporaries with the same name prefix. It deletes those whose
 * modification time is at least kStaleSeconds old and that no one holds locked, since a living
 * writer keeps its lock. Before unlinking, the destructor checks that the path still names the
 * file it opened.
 */
#include "platform/TemporaryFile.h"

#include <cctype>
#include <climits>
#include <cerrno>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr size_t kUniqueLength = 6; // the XXXXXX of mkostemp

bool IsTemporaryName(const std::string& name, const std::string& prefix)
{
    // The length must be exactly prefix plus six, and the tail must be letters or digits as
    // mkostemp fills them. For example, the prefix ".a.txt." of 7 characters needs a 13-character
    // name.
    if (name.size() != prefix.size() + kUniqueLength || name.compare(0, prefix.size(), prefix) != 0) return false;
    for (size_t i = prefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name[i]))) return false;
    return true;
}

// A plain file, old enough and locked by nobody: its writer is gone.
bool IsStale(int folder, const std::string& name)
{
    // O_NOFOLLOW refuses a link and O_NONBLOCK keeps a FIFO from blocking the open; a name that
    // cannot be opened is not stale.
    CFileDescriptor file(::openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!file.IsOpen() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    // A file changed less than kStaleSeconds ago is kept, since its writer may still be at work.
    if (std::time(nullptr) - info.st_mtime < CTemporaryFile::kStaleSeconds) return false;
    // A nonblocking exclusive lock succeeds only when no other descriptor holds one, which is how
    // a dead writer's file is told apart from a living one's.
    return ::flock(file.Get(), LOCK_EX | LOCK_NB) == 0;
}

} // namespace

std::string FolderOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOfPath(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A long target name is cut short, so that the temporary name fits wherever the
// target's own name fits.
std::string TemporaryNamePrefix(const std::string& target)
{
    // Room is left for the two dots and the six unique characters. With NAME_MAX 255, 247
    // characters are kept, giving names of at most 1 + 247 + 1 + 6 = 255.
    const size_t kept = NAME_MAX - kUniqueLength - 2;
    return "." + NameOfPath(target).substr(0, kept) + ".";
}

CTemporaryFile::CTemporaryFile(const std::string& target, mode_t mode)
{
    RemoveStale(target);
    const std::string pattern = FolderOfPath(target) + "/" + TemporaryNamePrefix(target) + "XXXXXX";
    // mkostemp rewrites the XXXXXX in place, so it needs a writable NUL-terminated buffer.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkostemp opens with O_CREAT | O_EXCL: an existing name, a link included, is never opened.
    m_file.Reset(::mkostemp(name.data(), O_CLOEXEC | O_NOFOLLOW));
    if (!m_file.IsOpen()) return;
    m_path.assign(name.data());
    // The lock is taken at once so that a concurrent RemoveStale sees the file as held; fchmod
    // applies mode because mkostemp creates with 0600.
    const bool ready = ::flock(m_file.Get(), LOCK_EX | LOCK_NB) == 0 && ::fchmod(m_file.Get(), mode) == 0;
    if (!ready) {
        // errno is kept across unlink and Close so that the caller can read why creation failed
        // after IsCreated() is false.
        const int error = errno;
        ::unlink(m_path.c_str());
        m_file.Close();
        m_path.clear();
        errno = error;
    }
}

CTemporaryFile::~CTemporaryFile()
{
    // The file is kept after MoveTo or Moved, and also when the path now names another file.
    if (!m_moved && IsCreated() && StillOurs()) ::unlink(m_path.c_str());
}

bool CTemporaryFile::StillOurs() const
{
    // lstat does not follow a link, so a link placed at the path has its own inode and never
    // matches.
    struct stat opened {}, named {};
    return ::fstat(m_file.Get(), &opened) == 0 && ::lstat(m_path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool CTemporaryFile::MoveTo(const std::string& target)
{
    // On failure m_moved stays false, so the destructor still removes the file.
    if (::rename(m_path.c_str(), target.c_str()) != 0) return false;
    m_moved = true;
    return true;
}

int CTemporaryFile::RemoveStale(const std::string& target)
{
    const std::string prefix = TemporaryNamePrefix(target);
    DIR* folder = ::opendir(FolderOfPath(target).c_str());
    // An unreadable folder counts as nothing removed.
    if (!folder) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string name = entry->d_name;
        // Only entries that have the name shape, are stale and are actually unlinked are counted.
        if (IsTemporaryName(name, prefix) && IsStale(::dirfd(folder), name) &&
            ::unlinkat(::dirfd(folder), name.c_str(), 0) == 0)
            ++removed;
    }
    ::closedir(folder);
    return removed;
}

} // namespace platform
