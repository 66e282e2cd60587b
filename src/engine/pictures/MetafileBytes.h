// A bounded little-endian view of metafile bytes. Every read past the end gives
// 0, so a parser can never read outside the data; sizes are still checked
// explicitly where a short record means a corrupt file.
#pragma once

#include "engine/pictures/PictureReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

class CMetafileBytes {
public:
    CMetafileBytes() = default;
    CMetafileBytes(const uint8_t* data, size_t size) : m_data(data), m_size(data ? size : 0) {}

    const uint8_t* Data() const { return m_data; }
    size_t Size() const { return m_size; }
    bool Has(size_t offset, size_t count) const
    {
        return offset <= m_size && count <= m_size - offset;
    }

    uint8_t U8(size_t at) const { return Has(at, 1) ? m_data[at] : 0; }
    uint16_t U16(size_t at) const
    {
        return Has(at, 2) ? uint16_t(m_data[at] | m_data[at + 1] << 8) : 0;
    }
    int16_t S16(size_t at) const { return int16_t(U16(at)); }
    uint32_t U32(size_t at) const
    {
        if (!Has(at, 4)) return 0;
        return uint32_t(m_data[at]) | uint32_t(m_data[at + 1]) << 8
               | uint32_t(m_data[at + 2]) << 16 | uint32_t(m_data[at + 3]) << 24;
    }
    int32_t S32(size_t at) const { return int32_t(U32(at)); }
    float F32(size_t at) const
    {
        const uint32_t bits = U32(at);
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }

    // The bytes [offset, offset + count); empty when they do not all lie inside.
    CMetafileBytes Slice(size_t offset, size_t count) const
    {
        return Has(offset, count) ? CMetafileBytes(m_data + offset, count) : CMetafileBytes();
    }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

// How a refusal names the record of that type (or function) at offset at.
inline std::string MetafileRecordName(uint32_t type, size_t at)
{
    char name[64];
    std::snprintf(name, sizeof name, "record 0x%04X at offset %zu", unsigned(type), at);
    return name;
}

// Whether the record at offset at, which claims size bytes, lies whole within
// bytes past its header of headerSize bytes; false with why in failure when
// given.
inline bool MetafileRecordFits(const CMetafileBytes& bytes, size_t at, uint64_t size, uint32_t type,
                               size_t headerSize, std::string* failure)
{
    if (size < headerSize)
        return RefusePicture(failure, "bad size " + std::to_string(size) + " of " + MetafileRecordName(type, at));
    if (size <= bytes.Size() - at) return true;
    return RefusePicture(failure, CutShortReason(bytes.Size(), at + size, "in " + MetafileRecordName(type, at)));
}

// Why the records are refused when they go on past the most a picture may hold.
inline std::string MetafileTooManyRecordsReason(size_t records)
{
    return "more than " + std::to_string(records) + " records";
}
