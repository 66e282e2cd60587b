// A receiver that wants no more rows ends the decoding at libjpeg's next step:
// a screen saver that closes must not wait for a large picture to decode.
#include "engine/pictures/JpegReader.h"

#include "PictureFixtures.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

using namespace picturefixtures;

// Counts the rows it gets; Cancelled from Begin on, or from the first row on.
class CCancellingRows : public IPictureRows {
public:
    enum TWhen { Never, AtBegin, AtFirstRow };
    explicit CCancellingRows(TWhen when) : m_when(when) {}

    bool Begin(int, int height) override
    {
        m_height = height;
        m_cancelled = m_when == AtBegin;
        return true;
    }
    bool Wants(int) const override { return true; }
    TColor32* RowTarget(int) override { return nullptr; }
    void Row(int, const TColor32*) override
    {
        ++m_rows;
        m_cancelled = m_cancelled || m_when == AtFirstRow;
    }
    bool Cancelled() const override { return m_cancelled; }

    int Rows() const { return m_rows; }
    int Height() const { return m_height; }

private:
    TWhen m_when;
    bool m_cancelled = false;
    int m_rows = 0;
    int m_height = 0;
};

// Grain that no block compresses away, so that the file is many times the
// reader's chunk of 256 KiB.
Picture NoisePicture(int width, int height)
{
    Picture picture{width, height, {}};
    uint32_t state = 12345;
    for (int i = 0; i < width * height; ++i) {
        state = state * 1664525u + 1013904223u;
        picture.pixels.push_back(0xFF000000u | (state >> 8));
    }
    return picture;
}

// An unnamed file holding bytes, read from its start.
struct TTempFile {
    explicit TTempFile(const Bytes& bytes) : file(std::tmpfile(), &std::fclose)
    {
        std::fwrite(bytes.data(), 1, bytes.size(), file.get());
        std::fflush(file.get());
        ::lseek(Fd(), 0, SEEK_SET);
    }
    int Fd() const { return fileno(file.get()); }
    off_t Offset() const { return ::lseek(Fd(), 0, SEEK_CUR); }

    std::unique_ptr<FILE, int (*)(FILE*)> file;
};

struct TCancelCase {
    const char* what;
    JpegKind kind;
    CCancellingRows::TWhen when;
    // At most this many rows arrive; -1: all of them.
    int mostRows;
};

TEST(JpegReaderCancel, ACancelledReceiverEndsTheDecodeAndTheReadingOfTheFile)
{
    const std::vector<TCancelCase> cases = {
        {"progressive, not cancelled", JpegKind::Progressive, CCancellingRows::Never, -1},
        // A progressive file is read whole before its first row: the stop must
        // reach that pass too.
        {"progressive, cancelled before its first pass", JpegKind::Progressive, CCancellingRows::AtBegin, 0},
        {"progressive, cancelled at its first row", JpegKind::Progressive, CCancellingRows::AtFirstRow, 16},
        {"baseline, cancelled before any row", JpegKind::Rgb, CCancellingRows::AtBegin, 0},
        {"baseline, cancelled at its first row", JpegKind::Rgb, CCancellingRows::AtFirstRow, 16},
    };
    const Picture source = NoisePicture(2048, 1024);
    const std::map<JpegKind, Bytes> files = {{JpegKind::Progressive, JpegFile(source, JpegKind::Progressive, 95)},
                                             {JpegKind::Rgb, JpegFile(source, JpegKind::Rgb, 95)}};
    for (const TCancelCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes& bytes = files.at(c.kind);
        ASSERT_GT(bytes.size(), size_t(2) << 20);
        const TTempFile file(bytes);
        CCancellingRows rows(c.when);

        const bool read = ReadJpegFileRows(file.Fd(), rows, true);
        EXPECT_EQ(rows.Height(), 1024);
        if (c.mostRows < 0) {
            EXPECT_TRUE(read);
            EXPECT_EQ(rows.Rows(), 1024);
            EXPECT_EQ(file.Offset(), off_t(bytes.size()));
        } else {
            EXPECT_FALSE(read);
            EXPECT_LE(rows.Rows(), c.mostRows);
            // A progressive file's cancel at its first row comes after its
            // first pass; the others end in the first chunks of the file.
            if (!(c.kind == JpegKind::Progressive && c.when == CCancellingRows::AtFirstRow)) {
                EXPECT_LT(file.Offset(), off_t(bytes.size() / 4));
            }
        }
    }
}

// The bytes in memory stop as the file does.
TEST(JpegReaderCancel, ACancelledReceiverEndsTheDecodeOfBytesInMemory)
{
    const Bytes bytes = JpegFile(NoisePicture(256, 256), JpegKind::Progressive, 95);
    CCancellingRows rows(CCancellingRows::AtBegin);
    EXPECT_FALSE(ReadJpegRows(bytes.data(), bytes.size(), rows, false));
    EXPECT_EQ(rows.Rows(), 0);
}

} // namespace
