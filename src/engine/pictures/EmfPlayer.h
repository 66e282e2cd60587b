// Enhanced metafiles: records of 32-bit words, each a type, a size and its
// fields, from the header record (bounds, frame, signature, object count,
// reference device) to the end-of-file record.
#pragma once

#include "engine/pictures/MetafileBytes.h"
#include "engine/pictures/MetafileCanvas.h"

#include <QSize>
#include <QTransform>

class CEmfPlayer {
public:
    explicit CEmfPlayer(const CMetafileBytes& bytes) : m_bytes(bytes) {}

    static bool Recognise(const CMetafileBytes& bytes);
    // Reads the header record; false when it is damaged, with why in failure
    // when given.
    bool Open(std::string* failure = nullptr);
    // The frame's size in pixels at 96 dots per inch (the bounds' size when
    // the frame is empty).
    QSize PictureSize() const { return m_picture; }
    void TakeSizeFrom(const CMetafileCanvas&) {}
    // Maps the frame onto the whole picture.
    void Prepare(CMetafileCanvas& canvas) const;
    // Plays every record up to the end-of-file record; false when the records
    // are damaged or truncated, with why in failure when given.
    bool Play(CMetafileCanvas& canvas, std::string* failure = nullptr) const;

private:
    bool PlayRecord(uint32_t type, const CMetafileBytes& r, CMetafileCanvas& canvas) const;
    bool PlayStateRecord(uint32_t type, const CMetafileBytes& r, CMetafileDC& dc) const;
    bool PlayMappingRecord(uint32_t type, const CMetafileBytes& r, CMetafileDC& dc) const;
    bool PlayObjectRecord(uint32_t type, const CMetafileBytes& r, CMetafileCanvas& canvas) const;
    bool PlayPolyRecord(uint32_t type, const CMetafileBytes& r, CMetafileCanvas& canvas) const;
    bool PlayPolyPolyRecord(uint32_t type, const CMetafileBytes& r,
                            CMetafileCanvas& canvas) const;
    bool PlayShapeRecord(uint32_t type, const CMetafileBytes& r, CMetafileCanvas& canvas) const;
    bool PlayPathRecord(uint32_t type, CMetafileCanvas& canvas) const;
    bool PlayTextRecord(uint32_t type, const CMetafileBytes& r, CMetafileCanvas& canvas) const;
    bool PlayBitmapRecord(uint32_t type, const CMetafileBytes& r,
                          CMetafileCanvas& canvas) const;

    CMetafileBytes m_bytes;
    size_t m_recordsAt = 0;
    uint32_t m_objectCount = 0;
    double m_pixelsPerMmX = 0;
    double m_pixelsPerMmY = 0;
    QTransform m_output; // reference device pixels to picture pixels
    QSize m_picture;
};
