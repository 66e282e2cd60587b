// Windows metafiles: an optional 22-byte placeable header (key, bounding box,
// units per inch), the 18-byte metafile header, then records of 16-bit words,
// each a size, a function and its parameters, up to the end-of-file record.
#pragma once

#include "engine/pictures/MetafileBytes.h"
#include "engine/pictures/MetafileCanvas.h"

#include <QRectF>
#include <QSize>

class CWmfPlayer {
public:
    explicit CWmfPlayer(const CMetafileBytes& bytes) : m_bytes(bytes) {}

    static bool Recognise(const CMetafileBytes& bytes);
    // Reads the headers; false when they are damaged, with why in failure
    // when given.
    bool Open(std::string* failure = nullptr);
    // The picture's size in pixels: from the placeable header after Open, for
    // a plain metafile only after TakeSizeFrom.
    QSize PictureSize() const { return m_picture; }
    // Sizes a plain metafile from a check run: its first window, or else the
    // extent of its drawing, taken as pixels and scaled down to a sensible size.
    void TakeSizeFrom(const CMetafileCanvas& checked);
    // Maps the picture's window onto the whole picture.
    void Prepare(CMetafileCanvas& canvas) const;
    // Plays every record up to the end-of-file record; false when the records
    // are damaged or truncated, with why in failure when given.
    bool Play(CMetafileCanvas& canvas, std::string* failure = nullptr) const;

private:
    bool PlayRecord(uint16_t function, const CMetafileBytes& p, CMetafileCanvas& canvas) const;
    bool PlayStateRecord(uint16_t function, const CMetafileBytes& p, CMetafileDC& dc) const;
    bool PlayMappingRecord(uint16_t function, const CMetafileBytes& p, CMetafileDC& dc) const;
    bool PlayObjectRecord(uint16_t function, const CMetafileBytes& p,
                          CMetafileCanvas& canvas) const;
    bool PlayShapeRecord(uint16_t function, const CMetafileBytes& p,
                         CMetafileCanvas& canvas) const;
    bool PlayTextRecord(uint16_t function, const CMetafileBytes& p, CMetafileCanvas& canvas) const;
    bool PlayBitmapRecord(uint16_t function, const CMetafileBytes& p,
                          CMetafileCanvas& canvas) const;

    CMetafileBytes m_bytes;
    bool m_placeable = false;
    size_t m_recordsAt = 0;
    uint16_t m_objectCount = 0;
    QRectF m_window; // logical units shown on the whole picture
    QSize m_picture;
};
