// The new content of a file, written beside it under a temporary name and
// renamed over it once complete, so that readers see the old file or the new
// one, never a part.
//
// A link is followed: the file it names is replaced and the link stays. A link
// that belongs neither to the user running the program nor to root is not
// followed (the kernel's rule for links in shared folders): the save is refused
// and nothing is written. A target that exists but cannot be opened for writing
// is left alone: one that is no plain file, one the user may not write, and one
// without any write permission bit (read-only, also for the superuser, who could
// write it anyway). The new file keeps the old one's owner and permission bits.
#pragma once

#include "platform/TemporaryFile.h"

#include <memory>
#include <string>
#include <sys/types.h>

namespace platform {

// What the replacement of an existing file keeps of its permission bits.
enum class EKeptMode {
    All,
    // Those of the owner only: for files that hold secrets.
    OwnerOnly,
};

class CReplacementFile {
public:
    // mode is the permission bits of a new file.
    CReplacementFile(const std::string& target, mode_t mode, EKeptMode rule = EKeptMode::All);
    ~CReplacementFile();
    CReplacementFile(const CReplacementFile&) = delete;
    CReplacementFile& operator=(const CReplacementFile&) = delete;

    // False when the target cannot be opened for writing or no temporary file
    // can be made beside it; nothing has changed then, and Reason() says why.
    bool IsOpen() const;
    const std::string& Reason() const { return m_reason; }
    // The file that is replaced: the target, or the file its links name.
    const std::string& FinalPath() const { return m_finalPath; }

    bool Write(const std::string& bytes);
    // Flushes the new content to disk and renames it over the file. On failure
    // the old file stays and Reason() says why.
    bool Commit();

private:
    bool Fail(const char* what, const std::string& subject);

    std::string m_finalPath;
    std::unique_ptr<CTemporaryFile> m_temporary;
    std::string m_reason;
};

// The file a path names once its links are followed (the path itself when it
// is no link, or a link that leads nowhere after too many steps). A link that
// belongs neither to this user nor to root is not followed: refusal then says
// so and the result is that link's path; refusal is empty otherwise.
std::string FollowLinks(const std::string& path, std::string& refusal);

} // namespace platform
