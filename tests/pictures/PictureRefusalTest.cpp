// Why a picture file does not load, in its reader's own words, as the loading
// by extension tells it to the rows: one small damaged file of each kind.
#include "engine/pictures/BitmapRows.h"
#include "engine/pictures/PictureFile.h"

#include "MetafileStreams.h"
#include "PictureFixtures.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace picturefixtures;
using metafile_test::EmfStream;
using metafile_test::WmfStream;

// The rows of a whole picture that keep every reason they are told.
class CToldRows : public CBitmapRows {
public:
    // Each call appends, so the test can tell a load that gave exactly one reason from one that
    // gave none or a chain of several.
    void Refused(const std::string& reason) override { Reasons.push_back(reason); }
    std::vector<std::string> Reasons;
};

// Two by two blocks of 16 pixels make a 32 x 32 picture in four colours; its 24-bit bitmap file is
// 54 header bytes plus 32 rows of 96 bytes, 3126 bytes, the total the cut-short reasons quote.
const Picture kSquare = BlockPicture(2, 2, 16, {kRed, kGreen, kBlue, kWhite});

// The bytes come by value, so each case changes its own copy and the shared files stay whole for
// the cases after it.
Bytes Changed(Bytes bytes, const std::function<void(Bytes&)>& change)
{
    change(bytes);
    return bytes;
}

// Resizing to a smaller size keeps the first size bytes; every case here cuts below the file's
// length.
Bytes Cut(Bytes bytes, size_t size)
{
    bytes.resize(size);
    return bytes;
}

// The two-entry palette is set only for depths of 8 bits or less, and colorsUsed follows its size,
// so a 24-bit file gets no colour table; the 8-bit file reaches 14 + 40 + 2 x 4 = 62 bytes at the
// table's end, the total in the palette case.
BmpFields Bmp3x2(uint16_t bitCount, uint32_t compression = 0)
{
    BmpFields fields;
    fields.width = 3;
    fields.height = 2;
    fields.bitCount = bitCount;
    fields.compression = compression;
    if (bitCount <= 8) fields.palette = {0xFF0000, 0x00FF00};
    fields.colorsUsed = uint32_t(fields.palette.size());
    fields.pixels = Bytes(16, 0);
    return fields;
}

// The callers name Fields explicitly because a lambda argument cannot deduce the std::function
// parameter, and deduction would fail without it.
template <class Fields> Fields With(Fields fields, const std::function<void(Fields&)>& change)
{
    change(fields);
    return fields;
}

// A PCX header of a 24-bit 2 x 1 picture with one byte changed, and no data.
Bytes PcxHeader(size_t at, uint8_t value)
{
    // Of a standard PCX header the cases change offset 0, the maker byte, and offset 65, the plane
    // count, and through Changed also 1, the version, and 3, the bits per plane.
    Bytes header = Pcx24Header(2, 1);
    header[at] = value;
    return header;
}

// The tail that both the unknown-extension and the no-extension reasons end with.
const char kKinds[] = "; the programs read .BMP .DIB .JPG .JPEG .WMF .EMF .GIF .PCX";

struct RefusalCase {
    const char* fileName; // ending in "/": a folder
    Bytes bytes;
    // What the reason starts with and, when given, what it ends with.
    std::string reason;
    // Left empty, the whole reason must equal reason; otherwise only its start and end are
    // checked, for reasons whose middle holds a total length that the case does not fix, as for
    // the container and the GIF file.
    std::string reasonEnd = {};
    // The default lets the loader unpack compressed containers; with PlainOnly a container file
    // must fail on the plain bitmap's signature.
    TBitmapFiles bitmapFiles = TBitmapFiles::PlainOrCompressed;
};

std::vector<RefusalCase> RefusalCases()
{
    const Bytes bmp = Bmp24File(kSquare); // 32 x 32: 54 + 32 x 96 bytes
    const Bytes gif = GifFile(RedCyanGif());
    const Bytes wmfWithoutEnd = WmfStream().Placeable(0, 0, 10, 10, 96).Build(false);
    // The empty EMF stream is 88 bytes, as the header-cut case shows, so this raw record of type
    // 43 (0x2B), whose size field is zero, starts at offset 88.
    const Bytes emfRecords = EmfStream().Raw({43, 0, 0, 0, 0, 0, 0, 0}).Build();
    // missing.gif and folder.bmp/ carry no bytes because no file is written for them; empty.bmp,
    // also without bytes, is still written as an empty file. The WMF without its end record is
    // reported as needing 6 more bytes, the length of that record.
    return {
        // Plain bitmaps.
        {"empty.bmp", {}, "an empty file"},
        {"truncated.bmp", Cut(bmp, 1000), "cut short after 1000 of 3126 bytes, in the pixel data"},
        {"headers-cut.bmp", Cut(bmp, 30), "cut short after 30 of 54 bytes, in the info header"},
        {"signature.bmp", Changed(bmp, [](Bytes& b) { b[0] = 'X'; }), "not a BMP file (bad signature)"},
        {"header-size.bmp", Changed(bmp, [](Bytes& b) { b[14] = 20; }), "unknown info header size 20"},
        {"depth.bmp", BmpFile(Bmp3x2(7)), "unsupported bit depth 7"},
        {"compression.bmp", BmpFile(Bmp3x2(24, 5)), "unsupported compression 5"},
        {"depth-for-runs.bmp", BmpFile(Bmp3x2(24, 1)), "bit depth 24 with 8-bit run-length compression"},
        {"width.bmp", BmpFile(With<BmpFields>(Bmp3x2(24), [](BmpFields& f) { f.width = 0; })),
         "bad header: picture size 0 x 2"},
        {"huge.bmp", BmpFile(With<BmpFields>(Bmp3x2(24), [](BmpFields& f) { f.width = f.height = 100000; })),
         "a picture of 100000 x 100000 pixels, more than the programs take"},
        {"offset.bmp", BmpFile(With<BmpFields>(Bmp3x2(24), [](BmpFields& f) { f.offBits = 20; })),
         "bad header: pixel data offset 20 inside the headers"},
        {"palette.bmp", Cut(BmpFile(Bmp3x2(8)), 58), "cut short after 58 of 62 bytes, in the colour table"},
        {"runs.bmp",
         BmpFile(With<BmpFields>(Bmp3x2(8, 1), [](BmpFields& f) { f.pixels = {0x03, 0x00, 0x00, 0x00}; })),
         "cut short after 66 of 68 bytes, in the run-length pixel data"},
        {"compressed-as-plain.dib", LzrFile(bmp), "not a BMP file (bad signature)", {}, TBitmapFiles::PlainOnly},
        // Compressed bitmap containers.
        {"container-cut.bmp", Cut(LzrFile(bmp), 20), "cut short after 20 of ",
         " bytes, in block 1 of the compressed bitmap"},
        {"container-block.bmp", Changed(LzrFile(bmp), [](Bytes& b) { b[10] = 7; }),
         "damaged data in block 1 of the compressed bitmap: unknown block type 7"},
        {"container-content.bmp", LzrFile(Changed(bmp, [](Bytes& b) { b[1] = 'X'; })),
         "the compressed bitmap unpacks to a damaged bitmap: not a BMP file (bad signature)"},
        {"container-size.bmp", Changed(BmpLzrFile(bmp), [](Bytes& b) { b[6] = b[7] = b[8] = b[9] = 0; }),
         "bad header: the compressed bitmap's size 0"},
        // GIF files.
        {"not.gif", bmp, "giflib: Data is not in GIF format"},
        {"cut.gif", Cut(gif, 20), "cut short after 20 of ", " bytes, in the GIF data"},
        {"no-image.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ';'}, "no image in the GIF file"},
        // A screen and a frame of 1 x 1 pixels, neither with a colour table.
        {"no-colours.gif",
         {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, ',', 0, 0, 0, 0, 1, 0, 1, 0, 0, 2, 0, ';'},
         "no colour table for the first image"},
        // PCX files, in the converter's own words.
        {"maker.pcx", PcxHeader(0, 9), "This is not a valid PCX image file."},
        {"mono.pcx", Changed(PcxHeader(65, 1), [](Bytes& b) { b[3] = 1; }),
         "This is not a 16, 256 or 24bit color PCX image file."},
        {"planes.pcx", PcxHeader(65, 2),
         "PCX file is in wrong format - It must be an EGA, VGA, MCGA or 24bit image."},
        {"header-only.pcx", Pcx24Header(2, 1), "PCX file ends before its image data."},
        {"version.pcx", Changed(PcxHeader(65, 1), [](Bytes& b) { b[1] = 3; }),
         "PCX file of this version carries no colour table."},
        // Metafiles.
        {"box.wmf", WmfStream().Placeable(0, 0, 0, 10, 96).Build(), "bad header: picture size 0 x 10"},
        {"bitmap.wmf", bmp, "not a metafile (no metafile header)"},
        {"no-end.wmf", wmfWithoutEnd,
         CutShortReason(wmfWithoutEnd.size(), wmfWithoutEnd.size() + 6, "before the end-of-file record")},
        {"inch.wmf", WmfStream().Placeable(0, 0, 10, 10, 0).Build(), "bad header: 0 units per inch"},
        {"header.wmf", Changed(WmfStream().Placeable(0, 0, 10, 10, 96).Build(), [](Bytes& b) { b[22] = 3; }),
         "bad metafile header (type 3, header size 9 words)"},
        {"polygon.wmf", WmfStream().Placeable(0, 0, 10, 10, 96).Add(0x0324, {0x7FFF, 0, 0, 10, 10}).Build(),
         "damaged record 0x0324 at offset 40"},
        {"nothing.wmf", WmfStream().Build(), "an empty picture: no window and nothing drawn"},
        {"header-cut.emf", Cut(EmfStream().Build(), 60), "cut short after 60 of 88 bytes, in record 0x0001 at offset 0"},
        {"record-size.emf", emfRecords, "bad size 0 of record 0x002B at offset 88"},
        {"frame.emf", EmfStream().Frame(0, 0, 0, 0).Bounds(5, 5, 4, 4).Build(), "bad header: empty frame and bounds"},
        // JPEG files keep libjpeg's words.
        {"bitmap.jpg", bmp, "Not a JPEG file: starts with 0x42 0x4d"},
        // Files of no kind read, and no files.
        {"picture.tif", bmp, "an unknown kind of picture file \".tif\"" + std::string(kKinds)},
        {"picture", bmp, "a file name without an extension" + std::string(kKinds)},
        {"missing.gif", {}, "No such file or directory"},
        {"folder.bmp/", {}, "not a regular file"},
    };
}

// rfind from position 0 can only match at the start, so this tests for a prefix without searching
// the rest of the text.
bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

bool EndsWith(const std::string& text, const std::string& end)
{
    // Comparing the sizes first keeps the subtraction from wrapping when end is longer than text.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(PictureRefusal, EachReaderTellsItsOwnReasonOnce)
{
    // Every case writes into this one folder, which is removed when the object goes out of scope.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    for (const RefusalCase& c : RefusalCases()) {
        SCOPED_TRACE(c.fileName);
        std::string path = folder.path().toStdString() + "/" + c.fileName;
        // A trailing slash marks a folder case: the slash is dropped and a directory is made, so
        // the loader meets a path that exists but is not a regular file.
        if (path.back() == '/') {
            path.pop_back();
            ASSERT_TRUE(QDir().mkpath(QString::fromStdString(path)));
        } else if (std::string(c.fileName) != "missing.gif") {
            WriteFile(path, c.bytes);
        }
        CToldRows rows;
        EXPECT_FALSE(LoadPictureFile(path, rows, true, c.bitmapFiles));
        // ASSERT returns from the whole test, so a case with no reason, or more than one, ends the
        // run before front() could read an empty list.
        ASSERT_EQ(rows.Reasons.size(), 1u);
        const std::string& reason = rows.Reasons.front();
        if (c.reasonEnd.empty()) {
            EXPECT_EQ(reason, c.reason);
        } else {
            // The reason is streamed into the failure message, so the full wording shows when only
            // its start or end differs.
            EXPECT_TRUE(StartsWith(reason, c.reason) && EndsWith(reason, c.reasonEnd)) << reason;
        }
    }
}

} // namespace
