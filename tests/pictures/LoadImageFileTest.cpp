// Loading by extension through both utility classes.
#include "engine/pictures/GraphUtils.h"
#include "engine/pictures/Gr32Utils.h"

#include "MetafileStreams.h"
#include "PictureFixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>


#include <sys/stat.h>

namespace {

using namespace picturefixtures;

// Reference for the bitmap cases, including the compressed bitmap that only the Gr32 loader
// accepts; lossless, so compared with tolerance 0.
const Picture kPicture = BlockPicture(2, 2, 16, {kRed, kGreen, kBlue, kWhite});
const Picture kSmall = BlockPicture(2, 1, 1, {kRed, kCyan});
// Lossy coding blurs edges: the JPEG files hold one flat colour.
const Picture kFlat = BlockPicture(3, 1, 8, {kYellow});
// Metafiles that draw nothing: their own size, white.
const Picture kBlankWmf = BlockPicture(3, 2, 1, {kWhite});
const Picture kBlankEmf = BlockPicture(1, 1, 96, {kWhite});

// A 24-bit PCX file of kSmall: one line of a red, a green and a blue plane,
// every byte written as a run of one.
Bytes PcxFileOfSmall()
{
    Bytes file = Pcx24Header(2, 1);
    // Each pair is run byte 0xC1 and then the value. The red plane is FF 00 and the green and blue
    // planes are 00 FF, so pixel 0 is (FF, 00, 00), red, and pixel 1 is (00, FF, FF), cyan, as in
    // kSmall.
    const Bytes planes = {0xFF, 0x00, 0x00, 0xFF, 0x00, 0xFF};
    for (uint8_t byte : planes) file.insert(file.end(), {0xC1, byte});
    return file;
}

// Expected outcome for each loader; compressed.bmp is Loaded for Gr32 and Refused for Graph.
enum class Result { Refused, Loaded };

struct LoadCase {
    // Under the test folder; a name ending in "/" is a folder, in "|" a FIFO.
    const char* fileName;
    Bytes content;
    // Outcomes expected from CGr32Utils and CGraphUtils respectively.
    Result gr32;
    Result graph;
    // Null where neither loader accepts the file; it is dereferenced only after a load succeeds.
    const Picture* expected;
    int tolerance;  // per channel, for the lossy formats
};

// Refused cases cover no or unknown extension, contents that don't match the extension, an
// extension that is not the last, an empty file, folders, a missing path and a FIFO.
std::vector<LoadCase> LoadCases()
{
    const Bytes bmp = Bmp24File(kPicture);
    const Bytes jpeg = JpegFile(kFlat, JpegKind::Rgb);
    const Bytes gif = GifFile(RedCyanGif());
    const Result no = Result::Refused, yes = Result::Loaded;
    return {
        {"Photo.JpEg", jpeg, yes, yes, &kFlat, 6},
        {"photo.jpg", jpeg, yes, yes, &kFlat, 6},
        {"picture.bmp", bmp, yes, yes, &kPicture, 0},
        {"PICTURE.DIB", bmp, yes, yes, &kPicture, 0},
        {"small.Gif", gif, yes, yes, &kSmall, 0},
        {"small.pcx", PcxFileOfSmall(), yes, yes, &kSmall, 0},
        {"blank.WMF", metafile_test::WmfStream().Placeable(0, 0, 3, 2, 96).Build(), yes, yes,
         &kBlankWmf, 0},
        {"blank.emf",
         metafile_test::EmfStream().Frame(0, 0, 2540, 2540).Bounds(0, 0, 95, 95).Build(), yes, yes,
         &kBlankEmf, 0},
        {"compressed.bmp", LzrFile(bmp), yes, no, &kPicture, 0},
        {"compressed.blz", LzrFile(bmp), no, no, nullptr, 0},
        {"picture", bmp, no, no, nullptr, 0},
        {"picture.tif", bmp, no, no, nullptr, 0},
        {"picture.png", bmp, no, no, nullptr, 0},
        {"bitmap.jpg", bmp, no, no, nullptr, 0},
        {"bitmap.gif", bmp, no, no, nullptr, 0},
        {"bitmap.pcx", bmp, no, no, nullptr, 0},
        {"bitmap.wmf", bmp, no, no, nullptr, 0},
        {"bitmap.emf", bmp, no, no, nullptr, 0},
        {"photo.jpg.bak", jpeg, no, no, nullptr, 0},
        {"empty.jpg", {}, no, no, nullptr, 0},
        {"folder.bmp/", {}, no, no, nullptr, 0},
        {"folder.jpg/picture", bmp, no, no, nullptr, 0},
        {"missing.gif", {}, no, no, nullptr, 0},
        {"fifo.bmp|", {}, no, no, nullptr, 0},
    };
}

// Written into the 1 x 1 target before each load; finding it afterwards shows a refused load left
// the target alone.
constexpr TColor32 kUntouched = 0x12345678u;

class LoadImageFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_folder.isValid()); }

    // Creates what the name describes and returns the path to load. missing.gif is never written.
    // For a FIFO the trailing | is cut off, so fifo.bmp| gives a pipe at <folder>/fifo.bmp.
    std::string Place(const LoadCase& c)
    {
        const std::string path = m_folder.path().toStdString() + "/" + c.fileName;
        const std::string name = c.fileName;
        if (name.back() == '/') {
            QDir().mkpath(QString::fromStdString(path));
        } else if (name.back() == '|') {
            const std::string fifo = path.substr(0, path.size() - 1);
            mkfifo(fifo.c_str(), 0600);
            return fifo;
        } else if (name != "missing.gif") {
            // Parent folders are created first, so folder.jpg/picture becomes a folder named like
            // a JPEG that holds a file with no extension.
            const size_t slash = path.rfind('/');
            QDir().mkpath(QString::fromStdString(path.substr(0, slash)));
            WriteFile(path, c.content);
        }
        return path;
    }

private:
    // Removed with its contents when the fixture is destroyed; each TEST_F gets its own.
    QTemporaryDir m_folder;
};

// Checks the size, then every pixel by its bytes at shifts 24, 16, 8 and 0. So a JPEG channel may
// be off by up to the tolerance, while the lossless formats must match exactly, and the first
// mismatch stops the check.
void ExpectPicture(const Picture& got, const Picture& want, int tolerance)
{
    ASSERT_EQ(got.width, want.width);
    ASSERT_EQ(got.height, want.height);
    for (size_t i = 0; i < want.pixels.size(); ++i)
        for (int shift : {24, 16, 8, 0})
            ASSERT_NEAR(int((got.pixels[i] >> shift) & 0xFF), int((want.pixels[i] >> shift) & 0xFF),
                        tolerance)
                << "pixel " << i << " channel shift " << shift;
}

TEST_F(LoadImageFileTest, Gr32UtilsLoadsByExtension)
{
    for (const LoadCase& c : LoadCases()) {
        SCOPED_TRACE(c.fileName);
        const std::string path = Place(c);
        // A non-empty target holding the marker, so a refused load can be seen to keep both size
        // and content.
        TBitmap32 target;
        target.SetSize(1, 1);
        target.ScanLine(0)[0] = kUntouched;
        const bool loaded = CGr32Utils::GetInstance()->LoadImageFile(path, target, true);
        ASSERT_EQ(loaded, c.gr32 == Result::Loaded);
        if (loaded) {
            ExpectPicture(PictureOf(target), *c.expected, c.tolerance);
        } else {
            ASSERT_EQ(target.Width(), 1);
            EXPECT_EQ(target.ScanLine(0)[0], kUntouched);
        }
    }
}

// Converts through TBitmap32 so QImage results can reuse PictureOf and ExpectPicture.
Picture PictureOfImage(const QImage& image)
{
    TBitmap32 bitmap;
    bitmap.Assign(image);
    return PictureOf(bitmap);
}

TEST_F(LoadImageFileTest, GraphUtilsLoadsByExtensionPlainBitmapsOnly)
{
    for (const LoadCase& c : LoadCases()) {
        SCOPED_TRACE(c.fileName);
        const std::string path = Place(c);
        QImage target(1, 1, QImage::Format_ARGB32);
        target.setPixel(0, 0, kUntouched);
        const bool loaded = CGraphUtils::GetInstance()->LoadImageFile(path, target, false);
        ASSERT_EQ(loaded, c.graph == Result::Loaded);
        if (loaded) {
            // Whatever the file format, the loaded image must be RGB32.
            EXPECT_EQ(target.format(), QImage::Format_RGB32);
            ExpectPicture(PictureOfImage(target), *c.expected, c.tolerance);
        } else {
            ASSERT_EQ(target.size(), QSize(1, 1));
            EXPECT_EQ(target.pixel(0, 0), kUntouched);
        }
    }
}

TEST_F(LoadImageFileTest, LoadingKeepsTheTargetsDrawingSettings)
{
    const LoadCase c{"keep.jpg", JpegFile(kFlat, JpegKind::Rgb), Result::Loaded,
                     Result::Loaded, &kFlat, 6};
    TBitmap32 target;
    // Settings that are not pixel data; loading must change the pixels and keep these as set here.
    target.DrawMode = dmBlend;
    target.MasterAlpha = 99;
    ASSERT_TRUE(CGr32Utils::GetInstance()->LoadImageFile(Place(c), target, false));
    EXPECT_EQ(target.DrawMode, dmBlend);
    EXPECT_EQ(target.MasterAlpha, 99);
}

// Repeated calls must return the same non-null object for each class.
TEST(PictureUtilsInstances, AreCreatedOnceAndNeverNull)
{
    CGr32Utils* gr32 = CGr32Utils::GetInstance();
    CGraphUtils* graph = CGraphUtils::GetInstance();
    ASSERT_NE(gr32, nullptr);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(CGr32Utils::GetInstance(), gr32);
    EXPECT_EQ(CGraphUtils::GetInstance(), graph);
}

} // namespace
