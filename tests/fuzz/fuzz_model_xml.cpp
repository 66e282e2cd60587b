// Feeds arbitrary text to the loaders of every option and set file, then saves
// and reloads what was loaded.
#include "model/CalendarOptions.h"
#include "model/CommandList.h"
#include "model/DaltoOptions.h"
#include "model/EmailAcntSet.h"
#include "model/EmailChkOptions.h"
#include "model/ImageOptions.h"
#include "model/ImageSet.h"
#include "model/ProverbOptions.h"
#include "model/ProverbSet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

template <class T> void LoadSaveReload(const std::string& text)
{
    T object;
    try {
        if (!object.LoadFromXMLString(text)) return;
    } catch (const std::exception&) {
        return; // a stored password that does not decode ends the load, by design
    }
    T again;
    again.LoadFromXMLString(object.SaveToXMLString());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    LoadSaveReload<CDaltoOptions>(text);
    LoadSaveReload<CImageOptions>(text);
    LoadSaveReload<CImageSet>(text);
    LoadSaveReload<CProverbOptions>(text);
    LoadSaveReload<CProverbSet>(text);
    LoadSaveReload<CCalendarOptions>(text);
    LoadSaveReload<CEmailAcntSet>(text);
    LoadSaveReload<CEmailChkOptions>(text);
    LoadSaveReload<CCommandList>(text);
    return 0;
}
