#include "platform/ReplacementFile.h"

#include "platform/FileDescriptor.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

constexpr int kMaxLinkSteps = 40; // as the kernel's own limit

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

// Why an existing file is not to be replaced; empty when it may be. The
// superuser may write any file; one without a single write permission bit is
// still taken as read-only, as its owner meant it.
std::string WriteRefusal(const std::string& path, const struct stat& info)
{
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(info.st_mode)) return "Not a plain file";
    if (::geteuid() == 0 && (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return "Read-only file";
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return std::strerror(errno);
    return std::string();
}

mode_t KeptMode(const struct stat& old, EKeptMode rule)
{
    const mode_t kept = old.st_mode & 0777;
    return rule == EKeptMode::OwnerOnly ? kept & 0700 : kept;
}

// A rename is only durable once the folder entry is on disk too. The new content
// is already in place when this runs, so a failure here is not reported.
void SyncFolder(const std::string& folder)
{
    CFileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.IsOpen()) ::fsync(dir.Get());
}

bool MayFollowLink(const struct stat& link)
{
    return link.st_uid == ::geteuid() || link.st_uid == 0;
}

} // namespace

std::string FollowLinks(const std::string& path, std::string& refusal)
{
    refusal.clear();
    std::string current = path;
    std::vector<char> buffer(PATH_MAX);
    for (int step = 0; step < kMaxLinkSteps; ++step) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return current;
        if (!MayFollowLink(info)) {
            refusal = "the link " + current + " belongs to user " + std::to_string(info.st_uid) +
                      ", not to this user or root";
            return current;
        }
        const ssize_t length = ::readlink(current.c_str(), buffer.data(), buffer.size());
        if (length <= 0 || size_t(length) >= buffer.size()) return current;
        const std::string link(buffer.data(), size_t(length));
        current = link.front() == '/' ? link : FolderOfPath(current) + "/" + link;
    }
    return current;
}

CReplacementFile::CReplacementFile(const std::string& target, mode_t mode, EKeptMode rule)
{
    std::string refusal;
    m_finalPath = FollowLinks(target, refusal);
    if (!refusal.empty()) {
        m_reason = "Cannot write " + target + ": " + refusal;
        return;
    }
    struct stat old {};
    const bool exists = ::lstat(m_finalPath.c_str(), &old) == 0;
    // A name too long, or a folder on the way that is missing or no folder.
    if (!exists && errno != ENOENT) {
        Fail("Cannot write ", m_finalPath);
        return;
    }
    refusal = exists ? WriteRefusal(m_finalPath, old) : std::string();
    if (!refusal.empty()) {
        m_reason = "Cannot write " + m_finalPath + ": " + refusal;
        return;
    }
    const mode_t newMode = exists ? KeptMode(old, rule) : mode;
    m_temporary = std::make_unique<CTemporaryFile>(m_finalPath, newMode);
    if (!m_temporary->IsCreated()) {
        Fail("Cannot write ", m_finalPath);
        m_temporary.reset();
        return;
    }
    if (exists && (old.st_uid != ::geteuid() || old.st_gid != ::getegid())) {
        // Only the superuser may give a file away; anyone else keeps it as theirs.
        if (::fchown(m_temporary->Descriptor(), old.st_uid, old.st_gid) == 0)
            ::fchmod(m_temporary->Descriptor(), newMode);
    }
}

CReplacementFile::~CReplacementFile() = default;

bool CReplacementFile::IsOpen() const { return m_temporary != nullptr; }

bool CReplacementFile::Fail(const char* what, const std::string& subject)
{
    const int error = errno;
    m_reason = std::string(what) + subject + ": " + std::strerror(error);
    return false;
}

bool CReplacementFile::Write(const std::string& bytes)
{
    if (!IsOpen()) return false;
    return WriteAll(m_temporary->Descriptor(), bytes) || Fail("Cannot write ", m_temporary->Path());
}

bool CReplacementFile::Commit()
{
    if (!IsOpen()) return false;
    if (::fsync(m_temporary->Descriptor()) != 0) return Fail("Cannot flush ", m_temporary->Path());
    if (!m_temporary->MoveTo(m_finalPath)) return Fail("Cannot replace ", m_finalPath);
    SyncFolder(FolderOfPath(m_finalPath));
    return true;
}

} // namespace platform
