#include "engine/pictures/JpegReader.h"

#include <QtGlobal>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#if !defined(JCS_ALPHA_EXTENSIONS)
#error "libjpeg-turbo with the extended colour spaces is required"
#endif

namespace {

// The coefficient buffers of a progressive file are the only large allocation
// libjpeg makes; past this it fails instead of growing.
constexpr long kMaxDecoderMemory = 512L << 20;
// Each scan of a progressive file passes over the whole picture; real files
// have a dozen, a hostile one could have thousands.
constexpr int kMaxProgressiveScans = 500;
constexpr int kRowBatch = 8;

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kArgb32Space = JCS_EXT_BGRA;
#else
constexpr J_COLOR_SPACE kArgb32Space = JCS_EXT_ARGB;
#endif

struct JpegErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
};

[[noreturn]] void JumpOnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void IgnoreMessage(j_common_ptr) {}

void LimitScans(j_common_ptr common)
{
    const auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->progressive_mode && info->input_scan_number > kMaxProgressiveScans) {
        common->err->msg_code = JERR_BAD_PROGRESSION;
        common->err->error_exit(common);
    }
}

// Everything a decode touches lives here, outside the frames that libjpeg may
// leave by longjmp, so those frames hold nothing that needs destroying.
struct JpegDecoder {
    jpeg_decompress_struct info{};
    JpegErrorManager error{};
    jpeg_progress_mgr progress{};
    const uint8_t* data = nullptr;
    size_t size = 0;
    TBitmap32* picture = nullptr;
    std::vector<uint8_t> cmykRow;
    bool created = false;

    ~JpegDecoder()
    {
        if (created) jpeg_destroy_decompress(&info);
    }
};

using DecodeStep = void (*)(JpegDecoder&);

// Runs one step; false when libjpeg raised an error inside it. Nothing here is
// touched after the longjmp but the return.
bool RunStep(JpegDecoder& decoder, DecodeStep step)
{
    if (setjmp(decoder.error.jump)) return false;
    step(decoder);
    return true;
}

void CreateStep(JpegDecoder& decoder)
{
    decoder.info.err = jpeg_std_error(&decoder.error.base);
    decoder.error.base.error_exit = JumpOnError;
    decoder.error.base.output_message = IgnoreMessage;
    jpeg_create_decompress(&decoder.info);
    decoder.created = true;
    decoder.info.mem->max_memory_to_use = kMaxDecoderMemory;
    decoder.progress.progress_monitor = LimitScans;
    decoder.info.progress = &decoder.progress;
}

void ReadHeaderStep(JpegDecoder& decoder)
{
    jpeg_mem_src(&decoder.info, decoder.data, static_cast<unsigned long>(decoder.size));
    jpeg_read_header(&decoder.info, TRUE);
}

void StartStep(JpegDecoder& decoder) { jpeg_start_decompress(&decoder.info); }

void ReadArgbRowsStep(JpegDecoder& decoder)
{
    jpeg_decompress_struct& info = decoder.info;
    JSAMPROW rows[kRowBatch];
    while (info.output_scanline < info.output_height) {
        const JDIMENSION first = info.output_scanline;
        const int count = int(std::min<JDIMENSION>(kRowBatch, info.output_height - first));
        for (int i = 0; i < count; ++i)
            rows[i] = reinterpret_cast<JSAMPROW>(decoder.picture->ScanLine(int(first) + i));
        if (jpeg_read_scanlines(&info, rows, JDIMENSION(count)) == 0) return;
    }
}

uint8_t Ink(unsigned a, unsigned b) { return uint8_t((a * b + 127) / 255); }

// Adobe's files store the inks inverted (255 = no ink), others plainly.
void CmykToArgb(const uint8_t* cmyk, TColor32* argb, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, cmyk += 4) {
        unsigned c = cmyk[0], m = cmyk[1], y = cmyk[2], k = cmyk[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        argb[x] = 0xFF000000u | uint32_t(Ink(c, k)) << 16 | uint32_t(Ink(m, k)) << 8 | Ink(y, k);
    }
}

void ReadCmykRowsStep(JpegDecoder& decoder)
{
    jpeg_decompress_struct& info = decoder.info;
    JSAMPROW row = decoder.cmykRow.data();
    while (info.output_scanline < info.output_height) {
        const int y = int(info.output_scanline);
        if (jpeg_read_scanlines(&info, &row, 1) == 0) return;
        CmykToArgb(row, decoder.picture->ScanLine(y), int(info.output_width),
                   info.saw_Adobe_marker);
    }
}

bool IsCmyk(const jpeg_decompress_struct& info)
{
    return info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
}

void ChooseOutput(jpeg_decompress_struct& info, bool bestQuality)
{
    info.out_color_space = IsCmyk(info) ? JCS_CMYK : kArgb32Space;
    info.dct_method = bestQuality ? JDCT_ISLOW : JDCT_IFAST;
    info.do_fancy_upsampling = bestQuality ? TRUE : FALSE;
}

bool HasAcceptableSize(const jpeg_decompress_struct& info)
{
    return info.image_width > 0 && info.image_height > 0
           && int64_t(info.image_width) * info.image_height <= kMaxPicturePixels;
}

bool DecodeInto(JpegDecoder& decoder, bool bestQuality)
{
    jpeg_decompress_struct& info = decoder.info;
    if (!RunStep(decoder, CreateStep) || !RunStep(decoder, ReadHeaderStep)) return false;
    if (!HasAcceptableSize(info)) return false;
    ChooseOutput(info, bestQuality);
    if (!decoder.picture->SetSize(int(info.image_width), int(info.image_height))) return false;
    if (!RunStep(decoder, StartStep)) return false;
    if (info.output_width != info.image_width || info.output_height != info.image_height)
        return false;

    const bool cmyk = info.out_color_space == JCS_CMYK;
    if (cmyk) decoder.cmykRow.resize(size_t(info.output_width) * 4);
    if (!RunStep(decoder, cmyk ? ReadCmykRowsStep : ReadArgbRowsStep)) return false;
    return info.output_scanline == info.output_height;
}

} // namespace

bool ReadJpegPicture(const uint8_t* data, size_t size, TBitmap32& target, bool bestQuality)
{
    if (!data || size == 0 || size > 0xFFFFFFFFu) return false;
    try {
        TBitmap32 picture;
        JpegDecoder decoder;
        decoder.data = data;
        decoder.size = size;
        decoder.picture = &picture;
        if (!DecodeInto(decoder, bestQuality)) return false;
        // Only the pixels change hands: the target keeps its drawing settings.
        return target.Assign(picture.ToQImage());
    } catch (...) {
        return false;
    }
}
