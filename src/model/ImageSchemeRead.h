// An image scheme file read on a thread of its own while the program sets up
// (the toolkit, a window's pages): a long scheme is then mostly read by the
// time it is needed.
#pragma once

#include "model/ImageSet.h"

#include <functional>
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
    // Waits for the read. True with the scheme's records now in set (its own
    // records go), as LoadFromXMLFile would leave them; false, set unchanged, with
    // the reason LoadFromXMLFile would give. Once only.
    bool Take(CImageSet& set, std::string& error);

private:
    void Wait();

    std::string m_file;
    CImageSet m_set;
    bool m_loaded = false;
    std::thread m_thread;
};
