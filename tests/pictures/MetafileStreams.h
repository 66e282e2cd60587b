// Builders of small Windows and enhanced metafiles for the reader's tests and
// the fuzzer's seeds: records are appended one by one, the headers and the
// end-of-file record are written around them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace metafile_test {

using Bytes = std::vector<uint8_t>;

// Writes the low byte and then the next byte (little-endian); bits above 16 are dropped, so
// 0x12345 becomes 0x45, 0x23.
inline void PutU16(Bytes& bytes, uint32_t value)
{
    bytes.push_back(uint8_t(value));
    bytes.push_back(uint8_t(value >> 8));
}

// Writes the two 16-bit halves low half first, so 0x11223344 comes out as 44 33 22 11.
inline void PutU32(Bytes& bytes, uint32_t value)
{
    PutU16(bytes, value & 0xFFFF);
    PutU16(bytes, value >> 16);
}

// A colour reference: red in the lowest byte.
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) { return r | g << 8 | uint32_t(b) << 16; }

// A 2x2 24-bit bitmap-info block and its bits, stored bottom-up: red, green
// on the top row, blue, white on the bottom row.
inline Bytes Dib2x2Info()
{
    // The block is 40 bytes: size 40, width 2, height 2 (a positive height means rows run
    // bottom-up), one plane, 24 bits per pixel, then six zero 32-bit fields.
    Bytes info;
    PutU32(info, 40);
    PutU32(info, 2);
    PutU32(info, 2);
    PutU16(info, 1);
    PutU16(info, 24);
    for (int i = 0; i < 6; ++i) PutU32(info, 0);
    return info;
}

inline Bytes Dib2x2Bits()
{
    // Each row holds 2 pixels of 3 bytes in blue, green, red order, padded from 6 to 8 bytes so
    // rows stay 4-byte aligned; the first stored row is the bottom one.
    return {0xFF, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0, 0,  // blue, white
            0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0}; // red, green
}

// Records are collected in m_records as finished bytes; Build then puts the optional placeable
// header and the 9-word header before them and an end-of-file record after them.
class WmfStream {
public:
    // The box is kept in the order left, top, right, bottom and written in that order by Build;
    // inch is written as a 16-bit value.
    WmfStream& Placeable(int left, int top, int right, int bottom, int inch)
    {
        m_placeable = true;
        m_box = {left, top, right, bottom};
        m_inch = inch;
        return *this;
    }
    // Written as the header's object count; if never called, the count is 8.
    WmfStream& Objects(int count)
    {
        m_objects = count;
        return *this;
    }
    // A record whose parameters are 16-bit words.
    WmfStream& Add(uint16_t function, std::initializer_list<int> words)
    {
        Bytes params;
        // Negative values are stored as their 16-bit two's complement, so -1 becomes 0xFFFF.
        for (int word : words) PutU16(params, uint32_t(word) & 0xFFFF);
        return AddBytes(function, params);
    }
    WmfStream& AddBytes(uint16_t function, const Bytes& params)
    {
        Bytes record;
        // The size is in 16-bit words: 3 for the size and function fields plus the parameters
        // rounded up, so 5 parameter bytes give 3 words and a size of 6.
        PutU32(record, uint32_t(3 + (params.size() + 1) / 2));
        PutU16(record, function);
        record.insert(record.end(), params.begin(), params.end());
        // An odd byte count is padded so the bytes written match the rounded size and the next
        // record starts on a word boundary.
        if (params.size() % 2) record.push_back(0);
        return Raw(record);
    }
    // Bytes appended as they stand: for damaged records.
    WmfStream& Raw(const Bytes& bytes)
    {
        m_records.insert(m_records.end(), bytes.begin(), bytes.end());
        return *this;
    }

    WmfStream& Window(int x, int y, int width, int height)
    {
        // Parameters are written in reverse order, y before x; the second record carries the
        // extent as height then width.
        Add(0x020B, {y, x});
        return Add(0x020C, {height, width});
    }
    WmfStream& Pen(int style, int width, uint32_t color)
    {
        // The width goes in as the x of a point whose y is 0; the colour reference is split into
        // its low and high words.
        return Add(0x02FA, {style, width, 0, int(color & 0xFFFF), int(color >> 16)});
    }
    WmfStream& Brush(int style, uint32_t color, int hatch = 0)
    {
        return Add(0x02FC, {style, int(color & 0xFFFF), int(color >> 16), hatch});
    }
    WmfStream& Font(int height, const std::string& face)
    {
        Bytes params;
        // Nine words: height, three zero words, weight 400, then four zero words filling the eight
        // byte-sized font flags before the face name.
        for (int word : {height, 0, 0, 0, 400, 0, 0, 0, 0}) PutU16(params, uint32_t(word) & 0xFFFF);
        params.insert(params.end(), face.begin(), face.end());
        // The face name is zero-terminated; AddBytes pads it to an even length when needed.
        params.push_back(0);
        return AddBytes(0x02FB, params);
    }
    WmfStream& Select(int index) { return Add(0x012D, {index}); }
    WmfStream& Delete(int index) { return Add(0x01F0, {index}); }
    WmfStream& Rectangle(int left, int top, int right, int bottom)
    {
        // Coordinates go in reversed, bottom first and left last.
        return Add(0x041B, {bottom, right, top, left});
    }
    WmfStream& Ellipse(int left, int top, int right, int bottom)
    {
        return Add(0x0418, {bottom, right, top, left});
    }
    WmfStream& Polyline(std::initializer_list<int> xy)
    {
        Bytes params;
        // The count is the number of x, y pairs; with an odd number of values the last one is
        // still written but not counted.
        PutU16(params, uint32_t(xy.size() / 2));
        for (int value : xy) PutU16(params, uint32_t(value) & 0xFFFF);
        return AddBytes(0x0325, params);
    }
    WmfStream& TextOut(int x, int y, const std::string& text)
    {
        Bytes params;
        // Length in bytes, then the text padded to an even length, then y and x.
        PutU16(params, uint32_t(text.size()));
        params.insert(params.end(), text.begin(), text.end());
        if (text.size() % 2) params.push_back(0);
        PutU16(params, uint32_t(y) & 0xFFFF);
        PutU16(params, uint32_t(x) & 0xFFFF);
        return AddBytes(0x0521, params);
    }
    WmfStream& TextColor(uint32_t color)
    {
        return Add(0x0209, {int(color & 0xFFFF), int(color >> 16)});
    }
    WmfStream& BkMode(int mode) { return Add(0x0102, {mode}); }
    // Stretches the 2x2 bitmap over the destination.
    WmfStream& StretchDib2x2(int x, int y, int width, int height)
    {
        Bytes params;
        // The raster operation 0x00CC0020 goes in low word first, then source height and width 2,
        // source y and x 0, then the destination in reverse order; the bitmap block and bits
        // follow.
        for (int word : {0x0020, 0x00CC, 2, 2, 0, 0, height, width, y, x})
            PutU16(params, uint32_t(word) & 0xFFFF);
        const Bytes info = Dib2x2Info();
        const Bytes bits = Dib2x2Bits();
        params.insert(params.end(), info.begin(), info.end());
        params.insert(params.end(), bits.begin(), bits.end());
        return AddBytes(0x0B41, params);
    }

    // Draws the source rectangle of the 2x2 bitmap (its y counted up from the
    // bottom row) over the destination.
    WmfStream& StretchDib2x2Part(int srcX, int srcY, int srcWidth, int srcHeight, int x, int y,
                                 int width, int height)
    {
        Bytes params;
        // Unlike StretchDib2x2 this adds a zero word after the raster operation, and the source
        // rectangle is given as height, width, y, x.
        for (int word : {0x0020, 0x00CC, 0, srcHeight, srcWidth, srcY, srcX, height, width, y, x})
            PutU16(params, uint32_t(word) & 0xFFFF);
        const Bytes info = Dib2x2Info();
        const Bytes bits = Dib2x2Bits();
        params.insert(params.end(), info.begin(), info.end());
        params.insert(params.end(), bits.begin(), bits.end());
        return AddBytes(0x0F43, params);
    }

    // The size counts every word of the file after any placeable header, e.g. one 4-word record
    // with the end record gives 9 + 4 + 3 = 16; m_records.size() / 2 relies on records of even
    // length.
    Bytes Build(bool endOfFile = true) const
    {
        Bytes bytes;
        if (m_placeable) {
            // The 22-byte placeable header: key, handle 0, box, inch, a reserved 32-bit zero and a
            // zero checksum.
            PutU32(bytes, 0x9AC6CDD7);
            PutU16(bytes, 0);
            for (int value : m_box) PutU16(bytes, uint32_t(value) & 0xFFFF);
            PutU16(bytes, uint32_t(m_inch));
            PutU32(bytes, 0);
            PutU16(bytes, 0);
        }
        const size_t words = 9 + m_records.size() / 2 + (endOfFile ? 3 : 0);
        // Type 1, header length 9 words, version 0x0300; the largest record size and the parameter
        // count are written as zero.
        PutU16(bytes, 1);
        PutU16(bytes, 9);
        PutU16(bytes, 0x0300);
        PutU32(bytes, uint32_t(words));
        PutU16(bytes, uint32_t(m_objects));
        PutU32(bytes, 0);
        PutU16(bytes, 0);
        bytes.insert(bytes.end(), m_records.begin(), m_records.end());
        if (endOfFile) {
            // The end-of-file record is 3 words long with function 0.
            PutU32(bytes, 3);
            PutU16(bytes, 0);
        }
        return bytes;
    }

private:
    bool m_placeable = false;
    std::vector<int> m_box;
    int m_inch = 0;
    int m_objects = 8;
    Bytes m_records;
};

// Records are collected in m_records with their type and byte size already written; Build puts the
// 88-byte header before them and, by default, a 20-byte end-of-file record after them.
class EmfStream {
public:
    // By default a frame of 25.4 mm on a 96 dots per inch reference device: a
    // picture of 96 x 96 pixels whose logical units are pixels.
    EmfStream& Frame(int left, int top, int right, int bottom)
    {
        m_frame = {left, top, right, bottom};
        return *this;
    }
    EmfStream& Bounds(int left, int top, int right, int bottom)
    {
        m_bounds = {left, top, right, bottom};
        return *this;
    }
    EmfStream& Handles(int count)
    {
        m_handles = count;
        return *this;
    }
    // A record whose fields are 32-bit values.
    EmfStream& Add(uint32_t type, std::initializer_list<int64_t> fields)
    {
        Bytes body;
        for (int64_t field : fields) PutU32(body, uint32_t(field));
        return AddBytes(type, body);
    }
    EmfStream& AddBytes(uint32_t type, const Bytes& body)
    {
        Bytes record;
        PutU32(record, type);
        // The size is in bytes and includes the 8-byte type and size prefix, with the body rounded
        // up to 4: a 10-byte body gives 8 + 12 = 20.
        PutU32(record, uint32_t(8 + (body.size() + 3) / 4 * 4));
        record.insert(record.end(), body.begin(), body.end());
        while (record.size() % 4) record.push_back(0);
        return Raw(record);
    }
    EmfStream& Raw(const Bytes& bytes)
    {
        m_records.insert(m_records.end(), bytes.begin(), bytes.end());
        return *this;
    }

    EmfStream& Brush(int index, int style, uint32_t color, int hatch = 0)
    {
        return Add(39, {index, style, color, hatch});
    }
    EmfStream& Pen(int index, int style, int width, uint32_t color)
    {
        // The width is the x of a point whose y is 0, followed by the colour reference.
        return Add(38, {index, style, width, 0, color});
    }
    // Taking int64_t lets values above INT_MAX, such as 0x80000000, be passed without narrowing;
    // only the low 32 bits are written.
    EmfStream& Select(int64_t index) { return Add(37, {index}); }
    EmfStream& Rectangle(int left, int top, int right, int bottom)
    {
        return Add(43, {left, top, right, bottom});
    }
    EmfStream& Ellipse(int left, int top, int right, int bottom)
    {
        return Add(42, {left, top, right, bottom});
    }
    EmfStream& Polygon16(std::initializer_list<int> xy)
    {
        Bytes body;
        // Four zero bounds values, then the point count and 16-bit x, y pairs.
        for (int i = 0; i < 4; ++i) PutU32(body, 0);
        PutU32(body, uint32_t(xy.size() / 2));
        for (int value : xy) PutU16(body, uint32_t(value) & 0xFFFF);
        return AddBytes(86, body);
    }
    // Text at (x, y) in the selected font, one character every dx units.
    EmfStream& TextOutW(int x, int y, const std::u16string& text, int dx)
    {
        Bytes body;
        for (int i = 0; i < 4; ++i) PutU32(body, 0); // bounds
        PutU32(body, 1);                             // graphics mode
        PutU32(body, 0);                             // scales
        PutU32(body, 0);
        // 76 is the string's offset from the record start: 8-byte prefix, 16 bytes of bounds, 12
        // bytes of mode and scales, and ten 32-bit fields; dxAt follows the UTF-16 text rounded up
        // to 4 bytes, so "Hi" gives 80.
        const uint32_t stringAt = 76;
        const uint32_t dxAt = stringAt + uint32_t((text.size() * 2 + 3) / 4 * 4);
        for (uint32_t value : {uint32_t(x), uint32_t(y), uint32_t(text.size()), stringAt, 0u,
                               0u, 0u, 0u, 0u, dxAt})
            PutU32(body, value);
        for (char16_t c : text) PutU16(body, c);
        while ((body.size() + 8) % 4) body.push_back(0);
        for (size_t i = 0; i < text.size(); ++i) PutU32(body, uint32_t(dx));
        return AddBytes(84, body);
    }
    EmfStream& Font(int index, int height, const std::u16string& face)
    {
        Bytes body;
        PutU32(body, uint32_t(index));
        // Height, three zeros and weight 400 as 32-bit values, eight bytes of zeroed flags, then a
        // 32-unit face name that is cut off or zero-filled.
        for (int value : {height, 0, 0, 0, 400}) PutU32(body, uint32_t(value));
        for (int i = 0; i < 8; ++i) body.push_back(0);
        for (size_t i = 0; i < 32; ++i) PutU16(body, i < face.size() ? face[i] : 0);
        return AddBytes(82, body);
    }
    // Stretches the 2x2 bitmap over the destination (the whole bitmap).
    EmfStream& StretchDiBits2x2(int x, int y, int width, int height, uint32_t rop = 0x00CC0020)
    {
        const Bytes info = Dib2x2Info();
        const Bytes bits = Dib2x2Bits();
        Bytes body;
        for (int i = 0; i < 4; ++i) PutU32(body, 0);
        // The bitmap block starts after the 8-byte prefix, 16 bytes of bounds and fourteen 32-bit
        // fields (8 + 16 + 56 = 80), and the bits start 40 bytes later, at 120.
        const uint32_t infoAt = 80;
        const uint32_t bitsAt = infoAt + uint32_t(info.size());
        for (uint32_t value : {uint32_t(x), uint32_t(y), 0u, 0u, 2u, 2u, infoAt,
                               uint32_t(info.size()), bitsAt, uint32_t(bits.size()), 0u,
                               rop, uint32_t(width), uint32_t(height)})
            PutU32(body, value);
        body.insert(body.end(), info.begin(), info.end());
        body.insert(body.end(), bits.begin(), bits.end());
        return AddBytes(81, body);
    }

    Bytes Build(bool endOfFile = true) const
    {
        Bytes bytes;
        // Type 1 and header size 88: the two rectangles, signature, version, total size, a zero
        // record count, handles and a reserved half, three zero fields, and the reference size.
        PutU32(bytes, 1);
        PutU32(bytes, 88);
        for (int value : m_bounds) PutU32(bytes, uint32_t(value));
        for (int value : m_frame) PutU32(bytes, uint32_t(value));
        PutU32(bytes, 0x464D4520);
        PutU32(bytes, 0x10000);
        // The total counts every byte, e.g. one 24-byte rectangle record gives 88 + 24 + 20 = 132.
        PutU32(bytes, uint32_t(88 + m_records.size() + (endOfFile ? 20 : 0)));
        PutU32(bytes, 0);
        PutU16(bytes, uint32_t(m_handles));
        PutU16(bytes, 0);
        for (int i = 0; i < 3; ++i) PutU32(bytes, 0);
        // The reference device is 960 x 960 pixels over 254 x 254 mm, i.e. 96 dots per inch, which
        // the default frame of 2540 hundredths of a mm turns into 96 pixels.
        for (uint32_t value : {960u, 960u, 254u, 254u}) PutU32(bytes, value);
        bytes.insert(bytes.end(), m_records.begin(), m_records.end());
        if (endOfFile) {
            // Type 14, size 20, no palette entries, offset 16, and the size repeated as the last
            // field.
            for (uint32_t value : {14u, 20u, 0u, 16u, 20u}) PutU32(bytes, value);
        }
        return bytes;
    }

private:
    // Inclusive bounds, so 0 to 95 spans 96 pixels.
    std::vector<int> m_bounds{0, 0, 95, 95};
    std::vector<int> m_frame{0, 0, 2540, 2540};
    int m_handles = 8;
    Bytes m_records;
};

} // namespace metafile_test
