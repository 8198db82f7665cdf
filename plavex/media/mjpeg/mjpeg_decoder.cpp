// MjpegDec_*: creation with the default tables, the marker walk of one
// picture and the picture record.
#include "media/mjpeg_decoder.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "jpeg_std_tables.h"
#include "mjpeg_context.h"
#include "platform/cpu_level.h"

namespace mjpeg {
namespace {

// Decodes one motion-JPEG picture per call into one of two preallocated YUV plane sets.
// MjpegDec_Create sizes the buffers from the clamped maximum dimensions, loads the default tables
// and picks the inverse transform. MjpegDec_Decode runs a MarkerWalk whose Handle sends headers to
// the parsers and sends entropy data, copied into the shared segment buffer, to DecodeSegment. A
// picture succeeds only if a scan was started, and each success switches to the other plane set.
constexpr uint32_t kPadding = 16;  // zero bytes after every copied segment

// Out-of-range sizes become 2048: 0 gives 2048, while 1920 stays 1920.
uint32_t Limit(uint32_t v) {
    return v < 16 || v > 4096 ? 2048 : v;
}
// 1080 gives 1088.
uint32_t RoundUp16(uint32_t v) {
    return (v + 15) & ~15u;
}

// The example tables, which a motion-JPEG picture may leave out.
void LoadDefaults(MjpegDecoder& d) {
    BuildHuffTable(jpegstd::kLumaDc.counts, jpegstd::kLumaDc.values, &d.dcTables[0]);
    BuildHuffTable(jpegstd::kChromaDc.counts, jpegstd::kChromaDc.values, &d.dcTables[1]);
    BuildHuffTable(jpegstd::kLumaAc.counts, jpegstd::kLumaAc.values, &d.acTables[0]);
    BuildHuffTable(jpegstd::kChromaAc.counts, jpegstd::kChromaAc.values, &d.acTables[1]);
    for (int k = 0; k < 64; ++k) {
        const uint8_t natural = jpegstd::kNaturalOfZigzag[k];
        d.quant[0][k] = jpegstd::kLumaQuant[natural];
        d.quant[1][k] = d.quant[2][k] = d.quant[3][k] = jpegstd::kChromaQuant[natural];
    }
}

// The walk succeeds only if it ends in kScan, which is reached through SOI, then a good SOF0, then
// a good SOS.
enum class Walk { kNone, kImage, kFrame, kScan };

// The walk of one picture over its data.
class MarkerWalk {
public:
    MarkerWalk(MjpegDecoder& d, const uint8_t* data, uint32_t length)
        : d_(d), data_(data), length_(length) {}

    // True when a scan was started.
    bool Run(bool* dataError);

private:
    bool NextMarker(uint8_t* code);
    // Copies the marker segment at pos_ (length bytes first) and moves past it.
    SegmentBody Segment();
    void EntropySegment(bool* dataError);
    bool Handle(uint8_t code, bool* dataError, bool* stop);

    MjpegDecoder& d_;
    const uint8_t* data_;
    uint32_t length_;
    uint32_t pos_ = 0;
    Walk state_ = Walk::kNone;
};

// Returns the byte after a run of 0xFF as the code; false once the data is exhausted.
bool MarkerWalk::NextMarker(uint8_t* code) {
    while (pos_ < length_ && data_[pos_] != 0xFF) ++pos_;
    while (pos_ < length_ && data_[pos_] == 0xFF) ++pos_;
    if (pos_ >= length_) return false;
    *code = data_[pos_++];
    return true;
}

SegmentBody MarkerWalk::Segment() {
    // The big-endian length counts its own two bytes and is clamped to the data left and to the
    // buffer; with under two bytes left nothing is copied and pos_ stays put.
    uint32_t n = pos_ + 2 <= length_ ? (uint32_t{data_[pos_]} << 8) | data_[pos_ + 1] : 0;
    if (n > length_ - pos_) n = length_ - pos_;
    if (n > d_.segmentSize) n = d_.segmentSize;
    std::memcpy(d_.segment, data_ + pos_, n);
    // The buffer has kPadding spare bytes beyond segmentSize, so this fits even when n equals
    // segmentSize.
    std::memset(d_.segment + n, 0, kPadding);
    pos_ += n;
    return {d_.segment + 2, n >= 2 ? n - 2 : 0};
}

void MarkerWalk::EntropySegment(bool* dataError) {
    const uint32_t limit = d_.segmentSize - 4096;
    uint32_t n = 0;
    while (pos_ < length_ && n < limit) {
        const uint8_t b = data_[pos_];
        if (b == 0xFF && pos_ + 1 < length_ && data_[pos_ + 1] != 0x00) break;  // next marker
        d_.segment[n++] = b;
        pos_ += b == 0xFF ? 2 : 1;  // 0xFF 0x00 stands for 0xFF
    }
    std::memset(d_.segment + n, 0, kPadding);
    if (!DecodeSegment(d_, d_.segment, n)) *dataError = true;
    // The counter moves a whole interval even after a failed segment, so with an interval of 10
    // the third segment still starts at MCU 20.
    d_.mcuCounter += d_.mcusPerSegment;
}

bool MarkerWalk::Handle(uint8_t code, bool* dataError, bool* stop) {
    switch (code) {
        case 0xD8:
            state_ = Walk::kImage;
            return true;
        case 0xC0:
            if (state_ != Walk::kImage) return true;
            // A bad frame header ends the walk in kImage, so the picture fails.
            if (!ParseFrame(d_, Segment())) return false;
            state_ = Walk::kFrame;
            return true;
        case 0xC4:
            return ParseHuffman(d_, Segment());
        case 0xDB:
            return ParseQuant(d_, Segment());
        case 0xDD: {
            const SegmentBody b = Segment();
            if (b.length != 2) {
                *stop = true;  // a bad restart segment fails the call at once
                state_ = Walk::kNone;
                return true;
            }
            d_.restartInterval = (uint32_t{b.data[0]} << 8) | b.data[1];
            return true;
        }
        case 0xDA:
            // Only the first SOS after a good frame parses a header and restarts the MCU count.
            if (state_ == Walk::kFrame) {
                if (!ParseScan(d_, Segment())) return false;
                d_.mcuCounter = 0;
                state_ = Walk::kScan;
            } else if (state_ != Walk::kScan) {
                return true;
            }
            EntropySegment(dataError);
            return true;
        // EOI keeps the state, so a started scan still counts as decoded.
        case 0xD9:
            *stop = true;
            return true;
        case 0xDC:
            *stop = true;
            state_ = Walk::kNone;
            return true;
        default:
            break;
    }
    if (code >= 0xD0 && code <= 0xD7) {
        // Restart markers start the next interval only inside a scan.
        if (state_ == Walk::kScan) EntropySegment(dataError);
    } else if (code >= 0xC1 && code <= 0xCF) {
        *stop = true;  // other coding processes, JPG, DAC
        state_ = Walk::kNone;
    } else if (code >= 0xE0 && code <= 0xFE) {
        Segment();
    }
    return true;
}

bool MarkerWalk::Run(bool* dataError) {
    uint8_t code = 0;
    bool stop = false;
    while (!stop && NextMarker(&code)) {
        if (!Handle(code, dataError, &stop)) break;
    }
    return state_ == Walk::kScan;
}

void FailureRecord(MjpegPicture* p) {
    std::memset(p, 0, sizeof *p);
    p->sampling = kSamplingError;
}

}  // namespace
}  // namespace mjpeg

using namespace mjpeg;

extern "C" MjpegDecoder* MjpegDec_Create(const MjpegDecoderParams* params) {
    const int level = plat::ProcessorLevel();
    if (!params || level < 2) return nullptr;
    auto* d = new (std::nothrow) MjpegDecoder{};
    if (!d) return nullptr;
    d->maxWidth = Limit(params->maxWidth);
    d->maxHeight = Limit(params->maxHeight);
    // Planes hold the maxima rounded up to whole MCUs, so that a picture of
    // the largest size with partial MCUs stays inside them.
    d->planeSize = RoundUp16(d->maxWidth) * RoundUp16(d->maxHeight);
    // One byte per pixel plus 65536: 1920 x 1080 gives 2,139,136 bytes.
    d->segmentSize = d->maxWidth * d->maxHeight + 65536;
    d->segment = static_cast<uint8_t*>(std::malloc(d->segmentSize + kPadding));
    // Y, U and V for each of the two sets, planeSize bytes each.
    d->pictures = static_cast<uint8_t*>(std::malloc(size_t{d->planeSize} * 6));
    if (!d->segment || !d->pictures) {
        MjpegDec_Destroy(d);
        return nullptr;
    }
    // 128 gives mid-grey with neutral chroma; areas a picture leaves undecoded keep whatever their
    // set last held.
    std::memset(d->pictures, 128, size_t{d->planeSize} * 6);
    for (int p = 0; p < 2; ++p) {
        for (int c = 0; c < 3; ++c)
            d->planes[p][c] = d->pictures + size_t{d->planeSize} * (3 * p + c);
    }
    LoadDefaults(*d);
    d->sampling = kSamplingError;
    d->mcusPerRow = 1;
    MjpegKernels kernels;
    FillMjpegKernels(&kernels, level);
    d->idct = kernels.idct;
    return d;
}

extern "C" int32_t MjpegDec_Decode(MjpegDecoder* d, const uint8_t* data, int32_t length,
                                   uint32_t timeLow, uint32_t timeHigh, MjpegPicture* picture,
                                   int32_t) {
    if (!d || !data || !picture) return -2;
    // Restart interval and frame state are per picture, so an earlier DRI does not carry over.
    d->restartInterval = 0;
    d->frameValid = false;
    bool dataError = false;
    MarkerWalk walk(*d, data, length > 0 ? static_cast<uint32_t>(length) : 0);
    if (!walk.Run(&dataError)) {
        FailureRecord(picture);
        return -1;
    }
    uint8_t* const* planes = d->planes[d->current];
    picture->y = planes[0];
    picture->u = planes[1];
    picture->v = planes[2];
    picture->width = d->frame.width;
    picture->height = d->frame.height;
    picture->yStride = d->yStride;
    picture->uvStride = d->cStride;
    picture->sampling = d->sampling;
    // reserved[0] flags damaged entropy data in a picture that was still returned; the time words
    // come back unchanged.
    picture->reserved[0] = dataError ? 1 : 0;
    picture->reserved[2] = timeLow;
    picture->reserved[3] = timeHigh;
    picture->reserved[4] = picture->reserved[5] = 0;
    // The next decode writes into the other set, leaving the planes just returned untouched.
    d->current ^= 1;
    return 0;
}

extern "C" void MjpegDec_Destroy(MjpegDecoder* d) {
    if (!d) return;
    std::free(d->segment);
    std::free(d->pictures);
    delete d;
}
