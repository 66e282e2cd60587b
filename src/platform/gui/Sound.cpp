#include "platform/gui/Sound.h"

#include <canberra.h>

#include <cstdlib>
#include <filesystem>
#include <mutex>

namespace platform {

namespace {

namespace fs = std::filesystem;

// The sound theme's event played for a missing file.
const char kDefaultEvent[] = "message-new-email";

bool Exists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// Without a sound server or an ALSA playback device, libcanberra's ALSA backend
// would fill stderr with its complaints on every try.
bool HasSoundOutput()
{
    if (std::getenv("PULSE_SERVER")) return true;
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) {
        if (Exists(fs::path(runtime) / "pulse" / "native") || Exists(fs::path(runtime) / "pipewire-0")) return true;
    }
    std::error_code error;
    for (fs::directory_iterator entry("/dev/snd", error), end; !error && entry != end; entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.compare(0, 4, "pcmC") == 0 && name.back() == 'p') return true;
    }
    return false;
}

// One context for the program's life: destroying it would cut off a sound that
// is still playing.
class CSoundContext {
public:
    ~CSoundContext()
    {
        if (m_context) ca_context_destroy(m_context);
    }

    // Null when the sound system cannot be opened; then it is not tried again.
    ca_context* Get()
    {
        if (m_tried) return m_context;
        m_tried = true;
        if (ca_context_create(&m_context) != CA_SUCCESS) {
            m_context = nullptr;
            return nullptr;
        }
        ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "Dalto", nullptr);
        if (ca_context_open(m_context) != CA_SUCCESS) {
            ca_context_destroy(m_context);
            m_context = nullptr;
        }
        return m_context;
    }

private:
    ca_context* m_context = nullptr;
    bool m_tried = false;
};

} // namespace

bool PlaySoundFile(const std::string& path)
{
    static std::mutex mutex;
    static CSoundContext context;
    if (!HasSoundOutput()) return false;
    std::lock_guard<std::mutex> lock(mutex);
    ca_context* sound = context.Get();
    if (!sound) return false;

    int result;
    if (!path.empty() && Exists(path)) {
        std::error_code error;
        const std::string absolute = fs::absolute(path, error).string();
        result = ca_context_play(sound, 0, CA_PROP_MEDIA_FILENAME, absolute.c_str(), CA_PROP_CANBERRA_CACHE_CONTROL,
                                 "never", nullptr);
    } else {
        result = ca_context_play(sound, 0, CA_PROP_EVENT_ID, kDefaultEvent, nullptr);
    }
    return result == CA_SUCCESS;
}

} // namespace platform
