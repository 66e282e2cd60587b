// A small tmpfs mounted over a folder while the object lives: a file system
// that fills up, or one mounted read-only, whatever the user (root writes
// through permissions, not through these). Needs root.
#pragma once

#include <string>
#include <sys/mount.h>

namespace test_support {

class CSmallMount {
public:
    // options as mount(8) takes them for tmpfs ("size=64k").
    CSmallMount(const std::string& folder, const std::string& options) : m_folder(folder)
    {
        m_mounted = ::mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
    }
    ~CSmallMount()
    {
        if (m_mounted) ::umount2(m_folder.c_str(), MNT_DETACH);
    }
    CSmallMount(const CSmallMount&) = delete;
    CSmallMount& operator=(const CSmallMount&) = delete;

    bool Mounted() const { return m_mounted; }
    // From now on nothing on it can be changed.
    bool MakeReadOnly() const
    {
        return ::mount("tmpfs", m_folder.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr) == 0;
    }

private:
    std::string m_folder;
    bool m_mounted = false;
};

} // namespace test_support
