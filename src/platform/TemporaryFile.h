// A new file under a unique name beside the file it is to become, created
// exclusively (never through a link) and locked while its writer lives.
//
// The name is "." + the target's name + "." + six letters or digits, the
// target's name cut to fit the longest name a folder holds. A writer
// that dies leaves its file behind; the next temporary file of the same target
// removes those that are old enough and that no living writer holds locked.
#pragma once

#include "platform/FileDescriptor.h"

#include <string>
#include <sys/types.h>

namespace platform {

class CTemporaryFile {
public:
    // A file left by a writer is stale once it is this old and unlocked.
    static constexpr int kStaleSeconds = 10;

    // Creates the file in the folder of target with the given permission bits;
    // IsCreated() tells whether that worked (errno then holds why not).
    CTemporaryFile(const std::string& target, mode_t mode);
    // Removes the file unless it was moved to its place.
    ~CTemporaryFile();
    CTemporaryFile(const CTemporaryFile&) = delete;
    CTemporaryFile& operator=(const CTemporaryFile&) = delete;

    bool IsCreated() const { return m_file.IsOpen(); }
    int Descriptor() const { return m_file.Get(); }
    const std::string& Path() const { return m_path; }

    // Renames the file over target; false (errno set) when that fails. The
    // lock is held until the object goes.
    bool MoveTo(const std::string& target);
    // The file was moved to its place by other means: it is no longer removed.
    void Moved() { m_moved = true; }

    // Removes the stale temporary files of target. Returns how many went.
    static int RemoveStale(const std::string& target);

private:
    // True while the path still names the file this object created.
    bool StillOurs() const;

    CFileDescriptor m_file;
    std::string m_path;
    bool m_moved = false;
};

// "/a/b" for "/a/b/c", "." for "c", "/" for "/c".
std::string FolderOfPath(const std::string& path);
// "c" for "/a/b/c".
std::string NameOfPath(const std::string& path);
// The start of the names of target's temporary files, up to their six letters
// or digits.
std::string TemporaryNamePrefix(const std::string& target);

} // namespace platform
