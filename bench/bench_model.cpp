// Loading and saving a 10,000-picture and a 10,000-proverb scheme, against
// TinyXML alone parsing and printing the same documents.
#include "RatioReporter.h"

#include "model/ImageRec.h"
#include "model/ImageSet.h"
#include "model/ProverbRec.h"
#include "model/ProverbSet.h"
#include "model/XMLSerializable.h"

#include <tinyxml.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

constexpr int kRecords = 10000;

std::string WriteSchemes(const std::string& name, AXMLSerializable& set)
{
    const std::string path = (std::filesystem::temp_directory_path() / name).string();
    set.SaveToXMLFile(path);
    return path;
}

const std::string& ImageSchemeFile()
{
    // Written on first use only, then shared by both image benchmarks, so each reads the same
    // file. The number in each entry keeps every path distinct.
    static const std::string path = [] {
        CImageSet set;
        for (int i = 0; i < kRecords; ++i)
            set.Add(CImageRec("/home/user/Pictures/Holiday 2026/picture number " + std::to_string(i) + ".jpg"));
        return WriteSchemes("dalto-bench-images.ims", set);
    }();
    return path;
}

const std::string& ProverbSchemeFile()
{
    static const std::string path = [] {
        CProverbSet set;
        for (int i = 0; i < kRecords; ++i) {
            CProverbRec record;
            // Each text carries a CR LF pair, so line breaks pass through the timed load and save.
            record.Text = "A proverb of some length, number " + std::to_string(i) + ", with a line break\r\nhere.";
            record.Origin = "Somebody wise";
            set.Add(record);
        }
        return WriteSchemes("dalto-bench-proverbs.pbs", set);
    }();
    return path;
}

// The reference side: TinyXML parses the file, and its root is printed with the same
// PrintXMLElementForFile the scheme side uses, so the printing is common to both.
void TinyXmlParseAndPrint(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        TiXmlDocument document;
        document.LoadFile(path.c_str());
        benchmark::DoNotOptimize(PrintXMLElementForFile(*document.RootElement()));
    }
}

// Works for any set with LoadFromXMLFile and SaveToXML, and every iteration starts from an empty
// set.
template <class TSet> void SchemeLoadAndSave(benchmark::State& state, const std::string& path)
{
    for (auto _ : state) {
        TSet set;
        set.LoadFromXMLFile(path);
        // Saves into a fresh element with an empty name, then prints it as the reference does.
        // DoNotOptimize keeps the printed text from being discarded.
        TiXmlElement element("");
        set.SaveToXML(element);
        benchmark::DoNotOptimize(PrintXMLElementForFile(element));
    }
}

void BM_TinyXml_Images(benchmark::State& s) { TinyXmlParseAndPrint(s, ImageSchemeFile()); }
void BM_Scheme_Images(benchmark::State& s) { SchemeLoadAndSave<CImageSet>(s, ImageSchemeFile()); }
void BM_TinyXml_Proverbs(benchmark::State& s) { TinyXmlParseAndPrint(s, ProverbSchemeFile()); }
void BM_Scheme_Proverbs(benchmark::State& s) { SchemeLoadAndSave<CProverbSet>(s, ProverbSchemeFile()); }

BENCHMARK(BM_TinyXml_Images)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scheme_Images)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyXml_Proverbs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Scheme_Proverbs)->Unit(benchmark::kMillisecond);

// Each scheme may take up to twice TinyXML's time, and both ratios must pass for the exit status
// to be 0.
bool PrintRatios(const RatioReporter& r)
{
    bool ok = r.PrintRatio("image scheme load+save / TinyXML parse+print", "BM_Scheme_Images", "BM_TinyXml_Images", 2.0);
    ok &= r.PrintRatio("proverb scheme load+save / TinyXML parse+print", "BM_Scheme_Proverbs", "BM_TinyXml_Proverbs", 2.0);
    return ok;
}

} // namespace

// Runs the four benchmarks, then the ratios; the program's status follows PrintRatios.
DALTO_BENCHMARK_MAIN_WITH_RATIOS(PrintRatios)
