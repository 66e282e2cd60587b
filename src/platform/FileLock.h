// An exclusive lock shared by processes: a lock file held with flock for the
// life of the object.
#pragma once

#include "platform/FileDescriptor.h"

#include <chrono>
#include <functional>
#include <string>

namespace platform {

class CFileLock {
public:
    // Tries once, without waiting for another holder.
    static constexpr std::chrono::milliseconds kNoWait{0};

    // Opens the lock file at path (made when missing; never through a link, never
    // anything but a plain file of the user's that no one else may write) and
    // locks it, waiting at most wait for another holder to give it up; between
    // the tries whileWaiting, when given, runs. Held() tells the outcome,
    // Failure() why it was not taken.
    CFileLock(const std::string& path, std::chrono::milliseconds wait,
              const std::function<void()>& whileWaiting = nullptr);
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

    bool Held() const { return m_held; }
    // Empty when held, or when only another holder kept it for the whole wait.
    const std::string& Failure() const { return m_failure; }
    // Gives the lock up now.
    void Release();

    // The user's private folder for runtime files, with a trailing "/":
    // $XDG_RUNTIME_DIR, else $TMPDIR/dalto-<uid> (/tmp without TMPDIR), else
    // $HOME/.cache/dalto-run; each
    // taken only when it is a folder (not a link) owned by the user that no one
    // else may enter. Empty when there is none.
    static std::string RuntimeFolder();
    // The lock file of that name in RuntimeFolder(); empty when there is none.
    static std::string RuntimeLockPath(const std::string& name);

private:
    bool Open(const std::string& path);
    int Wait(std::chrono::milliseconds wait, const std::function<void()>& whileWaiting);

    CFileDescriptor m_file;
    bool m_held = false;
    std::string m_failure;
};

} // namespace platform
