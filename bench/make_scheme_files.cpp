// Lays out the files of a scheme for the whole-program timings: one JPEG of the
// given size, count - 1 hard links to it (or to copies of it, as a file system
// bounds the links of a file) under other names, and the scheme file listing
// them all, the real file last (the entry the settings window selects and
// previews). A picture folder inside the program folder of the scheme (the
// folder above the scheme's own) gives names relative to it, as the installed
// schemes have them; any other folder full paths.
//
//   make_scheme_files <scheme file> <picture folder> <count> <width> <height>
#include "BenchPictures.h"

#include "model/ImageRec.h"
#include "model/ImageSet.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLinksPerFile = 50000;

// path as the scheme names it.
std::string SchemeName(const std::string& path, const std::string& programFolder)
{
    const std::string whole = std::filesystem::absolute(path).lexically_normal().string();
    return whole.compare(0, programFolder.size(), programFolder) == 0 ? whole.substr(programFolder.size()) : whole;
}

}

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s <scheme file> <picture folder> <count> <width> <height>\n", argv[0]);
        return 2;
    }
    const std::string scheme = argv[1];
    const std::string folder = argv[2];
    const int count = std::atoi(argv[3]);
    const int width = std::atoi(argv[4]);
    const int height = std::atoi(argv[5]);
    if (count < 1 || width < 1 || height < 1) return 2;

    const std::string programFolder =
        std::filesystem::absolute(scheme).lexically_normal().parent_path().parent_path().string() + "/";
    const std::string picture = folder + "/Picture " + std::to_string(count - 1) + ".jpg";
    WritePhotoLikeJpeg(picture, width, height);
    CImageSet set;
    std::string linked = picture;
    for (int i = 0; i < count - 1; ++i) {
        const std::string link = folder + "/Picture " + std::to_string(i) + ".jpg";
        if (i % kLinksPerFile == kLinksPerFile - 1) {
            linked = folder + "/Copy " + std::to_string(i) + ".jpg";
            std::filesystem::copy_file(picture, linked);
        }
        if (::link(linked.c_str(), link.c_str()) != 0) {
            std::perror(link.c_str());
            return 1;
        }
        set.Add(CImageRec(SchemeName(link, programFolder)));
    }
    set.Add(CImageRec(SchemeName(picture, programFolder)));
    if (!set.SaveToXMLFile(scheme)) {
        std::fprintf(stderr, "cannot write %s\n", scheme.c_str());
        return 1;
    }
    return 0;
}
