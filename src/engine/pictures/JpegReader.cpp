#include "engine/pictures/JpegReader.h"

#include "engine/pictures/BitmapRows.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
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
// Bytes read from a file at a time.
constexpr size_t kFileChunk = size_t(256) << 10;

#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr J_COLOR_SPACE kArgb32Space = JCS_EXT_BGRA;
#else
constexpr J_COLOR_SPACE kArgb32Space = JCS_EXT_ARGB;
#endif

struct JpegErrorManager {
    jpeg_error_mgr base;
    jmp_buf jump;
    // Why the decode failed: libjpeg's message, or a reason of our own.
    char message[JMSG_LENGTH_MAX];
    const char* ownReason;
};

[[noreturn]] void JumpOnError(j_common_ptr info)
{
    auto* error = reinterpret_cast<JpegErrorManager*>(info->err);
    if (!error->ownReason) error->base.format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

[[noreturn]] void FailFor(j_common_ptr info, const char* reason)
{
    reinterpret_cast<JpegErrorManager*>(info->err)->ownReason = reason;
    JumpOnError(info);
}

// Warnings the decoder works around without touching the picture's data: a
// header field out of the usual (colour transform, JFIF revision, the scan
// parameters of a sequential file) or a colour profile that does not read.
bool IsHeaderWarning(int code)
{
    return code == JWRN_ADOBE_XFORM || code == JWRN_JFIF_MAJOR || code == JWRN_NOT_SEQUENTIAL || code == JWRN_BOGUS_ICC;
}

// Any other warning, up to the end-of-image marker, tells of picture data cut
// short or corrupt (which libjpeg would fill with grey or zeros, or decode into
// garbage) or of bytes where a marker belongs: the picture does not load.
void FailOnDataWarning(j_common_ptr info, int level)
{
    if (level >= 0 || IsHeaderWarning(info->err->msg_code)) return;
    info->err->error_exit(info);
}

void LimitScans(j_common_ptr common)
{
    const auto* info = reinterpret_cast<j_decompress_ptr>(common);
    if (info->progressive_mode && info->input_scan_number > kMaxProgressiveScans)
        FailFor(common, "more than 500 progressive scans");
}

// libjpeg calls its progress monitor before each row of blocks it reads and
// each call for rows: a stop asked for there ends even a progressive file's
// first pass over all its data, by the error path.
void StopWhenCancelled(j_common_ptr common)
{
    if (static_cast<const IPictureRows*>(common->client_data)->Cancelled()) FailFor(common, "cancelled");
}

void MonitorProgress(j_common_ptr common)
{
    LimitScans(common);
    StopWhenCancelled(common);
}

// Everything a decode touches lives here, outside the frames that libjpeg may
// leave by longjmp, so those frames hold nothing that needs destroying.
// Reads a file through its descriptor in chunks, so that the file is never
// held whole. At the end of the data it reports the file cut short (which
// fails the decode) and ends it with an EOI marker, as libjpeg's memory source
// does.
struct FileSource {
    jpeg_source_mgr base{};
    int fd = -1;
    std::vector<JOCTET> buffer;
    bool started = false;
};

FileSource& SourceOf(j_decompress_ptr info) { return *reinterpret_cast<FileSource*>(info->src); }

void InitSource(j_decompress_ptr) {}
void TermSource(j_decompress_ptr) {}

boolean FillInputBuffer(j_decompress_ptr info)
{
    FileSource& source = SourceOf(info);
    ssize_t count;
    do {
        count = ::read(source.fd, source.buffer.data(), source.buffer.size());
    } while (count < 0 && errno == EINTR);
    if (count <= 0) {
        if (!source.started) ERREXIT(info, JERR_INPUT_EMPTY);
        WARNMS(info, JWRN_JPEG_EOF);
        source.buffer[0] = JOCTET(0xFF);
        source.buffer[1] = JOCTET(JPEG_EOI);
        count = 2;
    }
    source.started = true;
    source.base.next_input_byte = source.buffer.data();
    source.base.bytes_in_buffer = size_t(count);
    return TRUE;
}

void SkipInputData(j_decompress_ptr info, long count)
{
    if (count <= 0) return;
    jpeg_source_mgr& source = *info->src;
    while (size_t(count) > source.bytes_in_buffer) {
        count -= long(source.bytes_in_buffer);
        FillInputBuffer(info);
    }
    source.next_input_byte += count;
    source.bytes_in_buffer -= size_t(count);
}

void UseFileSource(jpeg_decompress_struct& info, FileSource& source, int fd)
{
    source.fd = fd;
    source.buffer.resize(kFileChunk);
    source.base.init_source = InitSource;
    source.base.fill_input_buffer = FillInputBuffer;
    source.base.skip_input_data = SkipInputData;
    source.base.resync_to_restart = jpeg_resync_to_restart;
    source.base.term_source = TermSource;
    info.src = &source.base;
}

struct JpegDecoder {
    jpeg_decompress_struct info{};
    JpegErrorManager error{};
    jpeg_progress_mgr progress{};
    // The file's bytes in memory, or else its descriptor.
    const uint8_t* data = nullptr;
    size_t size = 0;
    FileSource file;
    IPictureRows* rows = nullptr;
    // Rows decoded where the receiver has no place for them.
    std::vector<TColor32> rowBuffer;
    std::vector<uint8_t> cmykRow;
    // Whether jpeg_skip_scanlines gives the rows after a skip exactly.
    bool skipsExactly = false;
    // The output rows [0, end) are read through; with all of them, the file
    // is read on to its end-of-image marker.
    JDIMENSION end = 0;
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
    decoder.error.base.emit_message = FailOnDataWarning;
    jpeg_create_decompress(&decoder.info);
    decoder.created = true;
    decoder.info.mem->max_memory_to_use = kMaxDecoderMemory;
    decoder.info.client_data = decoder.rows;
    decoder.progress.progress_monitor = MonitorProgress;
    decoder.info.progress = &decoder.progress;
}

void ReadHeaderStep(JpegDecoder& decoder)
{
    if (decoder.data) jpeg_mem_src(&decoder.info, decoder.data, static_cast<unsigned long>(decoder.size));
    else UseFileSource(decoder.info, decoder.file, decoder.file.fd);
    jpeg_read_header(&decoder.info, TRUE);
}

void StartStep(JpegDecoder& decoder) { jpeg_start_decompress(&decoder.info); }

// Reads on to the end-of-image marker, through any markers after the last scan.
void FinishStep(JpegDecoder& decoder)
{
    if (!jpeg_finish_decompress(&decoder.info)) FailFor(reinterpret_cast<j_common_ptr>(&decoder.info), "suspended");
}

void CalcOutputSizeStep(JpegDecoder& decoder) { jpeg_calc_output_dimensions(&decoder.info); }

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

// Where row y is decoded: in place at the receiver, or in the row buffer.
TColor32* RowPlace(JpegDecoder& decoder, int y, int slot)
{
    if (TColor32* place = decoder.rows->RowTarget(y)) return place;
    return decoder.rowBuffer.data() + size_t(slot) * decoder.info.output_width;
}

// libjpeg-turbo's jpeg_skip_scanlines goes wrong (rows from before the skip,
// or from the wrong place, follow it; or it never returns) where the
// picture's row groups are more than one row high and no component is
// upsampled with its neighbouring rows as context: merged or plain vertical
// upsampling (best speed, 4:2:0 pictures at most four pixels wide, 4:1:0), or
// none left after a reduced decode. Only the context upsamplers (fancy h2v2 of
// chroma wider than two samples, fancy h1v2), and pictures without vertical
// subsampling, skip exactly.
bool SkipsExactly(const jpeg_decompress_struct& info)
{
    if (info.max_v_samp_factor == 1) return true;
#if JPEG_LIB_VERSION >= 70
    const int minScaled = info.min_DCT_h_scaled_size;
#else
    const int minScaled = info.min_DCT_scaled_size;
#endif
    if (!info.do_fancy_upsampling || minScaled <= 1) return false;
    for (int ci = 0; ci < info.num_components; ++ci) {
        const jpeg_component_info& component = info.comp_info[ci];
#if JPEG_LIB_VERSION >= 70
        const int scaled = component.DCT_h_scaled_size;
#else
        const int scaled = component.DCT_scaled_size;
#endif
        const int across = component.h_samp_factor * scaled / minScaled;
        const int down = component.v_samp_factor * scaled / minScaled;
        if (down * 2 != info.max_v_samp_factor) continue;
        if (across == info.max_h_samp_factor) return true;
        if (across * 2 == info.max_h_samp_factor && component.downsampled_width > 2) return true;
    }
    return false;
}

// The number of rows from the current one that the receiver does not want,
// up to the end of the rows read.
JDIMENSION UnwantedRows(const JpegDecoder& decoder)
{
    const jpeg_decompress_struct& info = decoder.info;
    JDIMENSION count = 0;
    while (info.output_scanline + count < decoder.end && !decoder.rows->Wants(int(info.output_scanline + count)))
        ++count;
    return count;
}

// Passes over count unwanted rows: libjpeg still decodes their data, so that
// damage there fails the picture, but where it skips exactly it spares them
// the colour conversion (and whole blocks of rows the inverse DCT); elsewhere
// they are read into the row buffer and dropped (there its skip may even
// never return). libjpeg skips to the picture's end without reading the data:
// the last row is read. False when the data gave out.
bool PassRows(JpegDecoder& decoder, JDIMENSION count)
{
    jpeg_decompress_struct& info = decoder.info;
    if (decoder.skipsExactly) {
        const JDIMENSION skipped = info.output_scanline + count == info.output_height ? count - 1 : count;
        jpeg_skip_scanlines(&info, skipped);
        count -= skipped;
    }
    JSAMPROW rows[kRowBatch];
    const JDIMENSION batch = JDIMENSION(decoder.rowBuffer.size() / info.output_width);
    for (JDIMENSION i = 0; i < batch; ++i)
        rows[i] = reinterpret_cast<JSAMPROW>(decoder.rowBuffer.data() + size_t(i) * info.output_width);
    while (count > 0) {
        const JDIMENSION read = jpeg_read_scanlines(&info, rows, std::min(count, batch));
        if (read == 0) return false;
        count -= read;
    }
    return true;
}

void ReadArgbRowsStep(JpegDecoder& decoder)
{
    jpeg_decompress_struct& info = decoder.info;
    JSAMPROW rows[kRowBatch];
    TColor32* places[kRowBatch];
    while (info.output_scanline < decoder.end) {
        if (const JDIMENSION unwanted = UnwantedRows(decoder)) {
            if (!PassRows(decoder, unwanted)) return;
            continue;
        }
        const int first = int(info.output_scanline);
        int count = 0;
        while (count < kRowBatch && first + count < int(decoder.end) && decoder.rows->Wants(first + count)) {
            places[count] = RowPlace(decoder, first + count, count);
            rows[count] = reinterpret_cast<JSAMPROW>(places[count]);
            ++count;
        }
        const int read = int(jpeg_read_scanlines(&info, rows, JDIMENSION(count)));
        if (read == 0) return;
        for (int i = 0; i < read; ++i) decoder.rows->Row(first + i, places[i]);
    }
}

void ReadCmykRowsStep(JpegDecoder& decoder)
{
    jpeg_decompress_struct& info = decoder.info;
    JSAMPROW row = decoder.cmykRow.data();
    while (info.output_scanline < decoder.end) {
        if (const JDIMENSION unwanted = UnwantedRows(decoder)) {
            if (!PassRows(decoder, unwanted)) return;
            continue;
        }
        const int y = int(info.output_scanline);
        if (jpeg_read_scanlines(&info, &row, 1) == 0) return;
        TColor32* const place = RowPlace(decoder, y, 0);
        CmykToArgb(row, place, int(info.output_width), info.saw_Adobe_marker);
        decoder.rows->Row(y, place);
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

JDIMENSION ScaledSide(JDIMENSION side, unsigned num, unsigned denom)
{
    return JDIMENSION((uint64_t(side) * num + denom - 1) / denom);
}

// The smallest scale num/8 whose output is at least the needed size.
void ChooseScale(jpeg_decompress_struct& info, const TPictureSize& needed)
{
    constexpr unsigned kDenom = 8;
    unsigned num = 1;
    while (num < kDenom && (ScaledSide(info.image_width, num, kDenom) < JDIMENSION(std::max(needed.Width, 0))
                            || ScaledSide(info.image_height, num, kDenom) < JDIMENSION(std::max(needed.Height, 0))))
        ++num;
    info.scale_num = num;
    info.scale_denom = kDenom;
}

bool HasAcceptableSize(const jpeg_decompress_struct& info)
{
    return info.image_width > 0 && info.image_height > 0
           && int64_t(info.image_width) * info.image_height <= kMaxPicturePixels;
}

// Why libjpeg ended the step that failed.
const char* StepFailure(const JpegDecoder& decoder)
{
    return decoder.error.ownReason ? decoder.error.ownReason : decoder.error.message;
}

// Null once the picture was read whole; else why not, empty when the receiver
// refused it.
const char* DecodeInto(JpegDecoder& decoder, bool bestQuality)
{
    jpeg_decompress_struct& info = decoder.info;
    if (!RunStep(decoder, CreateStep) || !RunStep(decoder, ReadHeaderStep)) return StepFailure(decoder);
    if (!HasAcceptableSize(info)) return "more pixels than a picture may have";
    ChooseOutput(info, bestQuality);
    ChooseScale(info, decoder.rows->NeededSize(int(info.image_width), int(info.image_height)));
    if (!RunStep(decoder, CalcOutputSizeStep)) return StepFailure(decoder);
    const JDIMENSION width = info.output_width, height = info.output_height;
    if (!decoder.rows->Begin(int(width), int(height))) return "";
    if (!RunStep(decoder, StartStep)) return StepFailure(decoder);
    if (info.output_width != width || info.output_height != height) return "the picture's size changed";

    const bool cmyk = info.out_color_space == JCS_CMYK;
    if (cmyk) decoder.cmykRow.resize(size_t(info.output_width) * 4);
    decoder.rowBuffer.resize(size_t(info.output_width) * (cmyk ? 1 : kRowBatch));
    decoder.skipsExactly = SkipsExactly(info);
    decoder.end = JDIMENSION(std::clamp(decoder.rows->RowsToRead(int(height)), 0, int(height)));
    if (!RunStep(decoder, cmyk ? ReadCmykRowsStep : ReadArgbRowsStep)) return StepFailure(decoder);
    if (info.output_scanline != decoder.end) return "the data ended early";
    if (decoder.end == height && !RunStep(decoder, FinishStep)) return StepFailure(decoder);
    return nullptr;
}

// Tells the receiver why a picture it did not refuse or cancel fails.
bool Refuse(IPictureRows& rows, const char* reason)
{
    if (*reason && !rows.Cancelled()) rows.Refused(reason);
    return false;
}

bool Decode(JpegDecoder& decoder, IPictureRows& rows, bool bestQuality)
{
    const char* failure = nullptr;
    try {
        decoder.rows = &rows;
        failure = DecodeInto(decoder, bestQuality);
    } catch (const std::bad_alloc&) {
        failure = "out of memory";
    } catch (...) {
        failure = "";
    }
    return !failure || Refuse(rows, failure);
}

} // namespace

bool ReadJpegRows(const uint8_t* data, size_t size, IPictureRows& rows, bool bestQuality)
{
    if (!data || size == 0 || size > 0xFFFFFFFFu) return false;
    JpegDecoder decoder;
    decoder.data = data;
    decoder.size = size;
    return Decode(decoder, rows, bestQuality);
}

bool ReadJpegFileRows(int fd, IPictureRows& rows, bool bestQuality)
{
    struct stat before {};
    if (fd < 0 || ::fstat(fd, &before) != 0) return false;
    JpegDecoder decoder;
    decoder.file.fd = fd;
    if (!Decode(decoder, rows, bestQuality)) return false;
    // A file written to while it was read in chunks may have given a mixture of
    // two pictures that happens to decode.
    struct stat after {};
    return (::fstat(fd, &after) == 0 && after.st_size == before.st_size &&
            after.st_mtim.tv_sec == before.st_mtim.tv_sec && after.st_mtim.tv_nsec == before.st_mtim.tv_nsec) ||
           Refuse(rows, "the file was written to while it was read");
}

bool ReadJpegPicture(const uint8_t* data, size_t size, TBitmap32& target, bool bestQuality,
                     const TNeededSize& neededSize)
{
    CBitmapRows picture(neededSize);
    // Only the pixels change hands: the target keeps its drawing settings.
    return ReadJpegRows(data, size, picture, bestQuality) && picture.MoveTo(target);
}

bool IsSingleScanJpegFile(int fd)
{
    if (fd < 0) return false;
    JpegDecoder decoder;
    decoder.file.fd = fd;
    return RunStep(decoder, CreateStep) && RunStep(decoder, ReadHeaderStep) && !decoder.info.progressive_mode &&
           !jpeg_has_multiple_scans(&decoder.info);
}
