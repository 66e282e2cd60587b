// The file that holds one root key of the registry.
#pragma once

#include "platform/Registry.h"
#include "platform/RegistryFile.h"
#include "platform/TextFile.h"

#include <functional>
#include <string>

namespace platform {

class CRegistryStore {
public:
    explicit CRegistryStore(RootKey root) : root_(root) {}

    // $XDG_CONFIG_HOME/dalto/registry/ (default ~/.config/dalto/registry/).
    static std::string Folder();
    // Folder() + "HKEY_CURRENT_USER.reg" and so on.
    std::string FilePath() const;
    // FilePath() + ".corrupt": where a store that did not read whole is kept.
    std::string CorruptPath() const;

    // The store as the file holds it now; a missing file is an empty store. The key
    // "Control Panel\desktop" of HKEY_CURRENT_USER is always there. Raises
    // RegistryError StoreFailure when the file exists but cannot be read.
    CRegistryFile Load() const;

    // Holding an exclusive lock on the lock file beside the store, reads the file
    // afresh, applies change and replaces the file atomically (a new one of mode 0600), so
    // concurrent changes by other processes are kept. A file that held lines which
    // did not read is first copied to CorruptPath(); one that was read and is too
    // large is moved there and the store starts empty. Raises RegistryError
    // StoreFailure when the store cannot be opened (a file without read
    // permission, say), written or moved aside, when it is a link that is not
    // followed (see CReplacementFile), or when another process has held the lock
    // for seconds; the file is then unchanged.
    void Update(const std::function<void(CRegistryFile&)>& change) const;

private:
    CRegistryFile ParseWithDefaults(const std::string& text) const;
    bool TryReadText(std::string& text, std::string& reason, EReadFailure& failure) const;
    std::string ReadText() const;
    std::string ReadTextOrMoveAside() const;

    RootKey root_;
};

} // namespace platform
