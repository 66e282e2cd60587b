// An image scheme file read on a thread of its own while the program sets up
// (the toolkit, a window's pages): a long scheme is then mostly read by the
// time it is needed.
#pragma once

#include "model/ImageSet.h"
#include "platform/FileStamp.h"

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class CImageSchemeRead {
public:
    using TAfterRead = std::function<void(const CImageSet&)>;

    // Starts reading the file; afterRead, if given, is then called on the same
    // thread with the set read, when it was.
    explicit CImageSchemeRead(std::string file, TAfterRead afterRead = nullptr);
    // Waits for the thread.
    ~CImageSchemeRead();
    CImageSchemeRead(const CImageSchemeRead&) = delete;
    CImageSchemeRead& operator=(const CImageSchemeRead&) = delete;

    const std::string& File() const { return m_file; }
    // Whether the file is still the one that was read: not written, renamed
    // over or removed since the read began.
    bool FileUnchanged() const;
    // Has afterRead called with the set read, when it was: on the reading
    // thread once the read ends (the function given at the start is then not
    // called), or at once on this thread when the read has ended. Before Take
    // only.
    void Then(TAfterRead afterRead);
    // Waits for the read. True with the scheme's records now in set (its own
    // records go), as LoadFromXMLFile would leave them; false, set unchanged, with
    // the reason LoadFromXMLFile would give. Once only.
    bool Take(CImageSet& set, std::string& error);

private:
    void Wait();
    void Read();

    std::string m_file;
    // Taken before the read; none when the file could not be looked up.
    std::optional<platform::TFileStamp> m_stamp;
    CImageSet m_set;
    bool m_loaded = false;
    // Guards the two below: the reading thread takes what follows the read
    // when it ends.
    std::mutex m_mutex;
    TAfterRead m_afterRead;
    bool m_ended = false;
    std::thread m_thread;
};
