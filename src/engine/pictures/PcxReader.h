// PCX pictures: 16 colours in 4 planes, 256 colours with the VGA palette and
// 24 bits in 3 planes (red, green, blue), converted into a device-independent
// bitmap file in memory and read from there as a plain bitmap.
#pragma once

#include "engine/pictures/PictureReader.h"

#include <functional>
#include <string>
#include <vector>

// Called once per decoded scan line, so that a long conversion can let the
// user interface handle its pending events.
using TScanLineHandler = std::function<void()>;

// Converts one PCX file into a bitmap file: 4 bits per pixel with the header's
// 16 colours, 8 bits with the 256-colour VGA palette, or 24 bits; rows bottom-up.
class TSPCX256 {
public:
    explicit TSPCX256(TScanLineHandler onScanLine = {});

    // False, with ErrorText set, for a file that is not a PCX picture of the
    // three kinds, declares impossible sizes, or ends before its data does.
    bool LoadFromStream(const uint8_t* data, size_t size);

    const std::vector<uint8_t>& BitmapFile() const { return m_bitmapFile; }
    const std::string& ErrorText() const { return m_errorText; }

private:
    enum class Kind { Colors16, Colors256, Bits24 };

    void Read_PCX();
    void ReadHeader();
    void CheckSizes();
    void Read256palette();
    void SetPalette();
    void WriteHeaders(int bitsPerPixel, size_t pixelOffset);
    void DecodeLines();
    void Read_PCX_Line();
    void DecodeVGA(uint8_t* row) const;
    void DecodeMCGA(uint8_t* row) const;
    void DecodeMCGA2(uint8_t* row) const;
    uint8_t ReadByte();
    [[noreturn]] void Error(int index) const;

    TScanLineHandler m_onScanLine;
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    size_t m_readPos = 0;
    uint8_t m_lastByte = 0;
    size_t m_carryOver = 0;

    const uint8_t* m_header = nullptr;
    Kind m_kind = Kind::Colors256;
    int m_version = 0;
    int m_width = 0;
    int m_height = 0;
    size_t m_planes = 0;
    size_t m_bytesPerLine = 0;
    size_t m_rowSize = 0;
    uint8_t m_palette[768] = {};
    std::vector<uint8_t> m_line;

    std::vector<uint8_t> m_bitmapFile;
    std::string m_errorText;
};

// False, with the converter's ErrorText in failure, for a file it refuses.
bool ReadPcxPicture(const uint8_t* data, size_t size, TBitmap32& target, std::string* failure = nullptr);
// As above, calling `onScanLine` once per decoded scan line.
bool ReadPcxPicture(const uint8_t* data, size_t size, TBitmap32& target,
                    const TScanLineHandler& onScanLine, std::string* failure = nullptr);
