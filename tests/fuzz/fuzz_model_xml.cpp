// Feeds arbitrary text to the loaders of every option and set file, then saves
// and reloads what was loaded. First it holds the nesting scan that guards the
// parser's recursion to what the parser really builds: the scan may never find
// a text shallower than its tree; and an image scheme, as a text and as a file,
// must load just as the XML library reads it, whatever reader takes it.
#include "model/CalendarOptions.h"
#include "model/CommandList.h"
#include "model/DaltoOptions.h"
#include "model/EmailAcntSet.h"
#include "model/EmailChkOptions.h"
#include "model/ImageOptions.h"
#include "model/ImageSet.h"
#include "model/ProverbOptions.h"
#include "model/ProverbSet.h"
#include "model/XMLNestingScan.h"

#include "platform/TextFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>

#include <tinyxml.h>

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

// A text the scan finds shallow enough is parsed here without the loaders' tighter
// limit; a scan that fell short of the tree shows as a trap, or as a crash of
// the parser on a far deeper text.
void CheckNestingScan(const std::string& text)
{
    const int limit = 2000;
    const int scanned = CXMLNestingScan::DeepestNesting(text, limit);
    if (scanned == CXMLNestingScan::kRefused || scanned > limit) return;
    TiXmlDocument document;
    document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    if (CXMLNestingScan::DepthOfTree(document) > scanned) __builtin_trap();
}

void ExpectSameImageSets(const std::function<bool(CImageSet&)>& load,
                         const std::function<bool(CImageSet&)>& libraryLoad)
{
    CImageSet set, library;
    set.Add(CImageRec("/kept/before.jpg"));
    library.Add(CImageRec("/kept/before.jpg"));
    if (load(set) != libraryLoad(library) || set.GetCount() != library.GetCount()
        || set.GetErrMsg() != library.GetErrMsg())
        __builtin_trap();
    for (int i = 0; i < set.GetCount(); ++i)
        if (set.GetAt(i)->ImageFileName != library.GetAt(i)->ImageFileName) __builtin_trap();
}

const std::string& SchemeFile()
{
    static const std::string path = [] {
        char name[] = "/tmp/fuzz_model_xml.XXXXXX";
        const int fd = ::mkstemp(name);
        if (fd < 0) std::abort();
        ::close(fd);
        std::atexit([] { std::remove(SchemeFile().c_str()); });
        return std::string(name);
    }();
    return path;
}

void CheckImageSetReaders(const std::string& text)
{
    ExpectSameImageSets([&](CImageSet& set) { return set.LoadFromXMLString(text); },
                        [&](CImageSet& set) { return set.AXMLSerializable::LoadFromXMLString(text); });
    // A file goes by its bytes; as the library sees it, its line breaks are CR LF.
    std::ofstream(SchemeFile(), std::ios::binary | std::ios::trunc) << text;
    ExpectSameImageSets([&](CImageSet& set) { return set.LoadFromXMLFile(SchemeFile()); },
                        [&](CImageSet& set) {
                            return set.AXMLSerializable::LoadFromXMLString(platform::LoadStringFromFile(SchemeFile()));
                        });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    CheckNestingScan(text);
    CheckImageSetReaders(text);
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
