// Feeds arbitrary bytes to the Windows and enhanced metafile player; a refusal
// always tells why.
#include "engine/pictures/MetafileReader.h"

#include <QGuiApplication>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

// fontconfig keeps the patterns Qt's font engines match for the life of the
// process.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Text needs the fonts of a GUI application; no display is used.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz_wmf_reader";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TBitmap32 bitmap;
    std::string failure;
    if (!ReadMetafilePicture(data, size, bitmap, &failure) && failure.empty()) std::abort();
    return 0;
}
