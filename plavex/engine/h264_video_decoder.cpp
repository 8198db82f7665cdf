// H.264 decoder wrapper: the decoder made to the stream's size within the
// player's limits, the watermark key and log, luma enhancement, and the
// picture handed on from the decoder's own pool.
#include <cstdio>
#include <cstring>
#include <new>

#include "h264_sized_decoder.h"
#include "h264dec.h"
#include "platform/file.h"
#include "video_decoder.h"

namespace plavex {
namespace {

// Set into the decoder parameters' flags by Open whenever the watermark key is enabled, on top of
// the worker flag.
constexpr uint32_t kFlagWatermark = 0x2;

// The watermark settings the decoder's parameters point at.
struct WatermarkSettings {
    // Open fills this from key_, with key pointing at key_'s characters and keyLength giving their
    // count; both reserved words stay 0.
    uint32_t reserved0;
    uint32_t keyLength;
    const char* key;
    uint32_t reserved3;
};

// Called only for pictures whose user data has a nonzero type. Word 0 always takes the payload
// size. A 64-bit pointer does not fit an int32_t, so there word 1 is 0 and the pointer goes to
// WatermarkData. On 32-bit targets the pointer itself goes into word 1.
void SetWatermarkWords(QX_PLAYER_FrameInfo& f, const PrivateUserData& d) {
    f.Watermark[0] = static_cast<int32_t>(d.size);
#if UINTPTR_MAX > 0xFFFFFFFFu
    f.Watermark[1] = 0;
    f.WatermarkData = d.payload;
#else
    f.Watermark[1] = static_cast<int32_t>(reinterpret_cast<uintptr_t>(d.payload));
#endif
}

class CH264VideoDecoder : public CVideoDecoder {
public:
    // Only mode 1 makes the sized decoder run immediate; every other mode gives false.
    explicit CH264VideoDecoder(int32_t mode) : immediate_(mode == 1) {}
    // Close flushes the decoder and closes the watermark log, so destroying an open decoder leaves
    // no FILE open.
    ~CH264VideoDecoder() override { Close(); }

    // Either pointer may be null, and that value is then skipped; unless set, the values are 0 and
    // 40.
    int32_t GetEnhance(int32_t* enable, int32_t* level) override {
        if (enable != nullptr) *enable = enhance_;
        if (level != nullptr) *level = enhanceLevel_;
        return 0;
    }
    // Read on every Decode, so a change applies from the next picture. The level goes unchanged to
    // H264Dec_EnhanceLuma.
    int32_t SetEnhance(int32_t enable, int32_t level) override {
        enhance_ = enable;
        enhanceLevel_ = level;
        return 0;
    }
    int32_t Open(const QX_PLAYER_VideoAttr* video) override;
    int32_t Close() override;
    int32_t Decode(const CMediaBuffer* in, CVideoFrameBuffer* out, int32_t flags) override;
    int32_t Flush() override;
    // The key is copied into the settings only in Open, so a new key takes effect at the next
    // Open; keyEnable_ is also read on each Decode to decide on logging.
    void SetWatermarkKey(int32_t enable, const std::string& key) override {
        keyEnable_ = enable;
        key_ = key;
    }
    // Bytes of payload the last logged picture wrote, at most 255, or 0 when that picture had none
    // or logging is off.
    uint32_t GetWatermarkLength() const override { return lastWatermark_; }
    // The log file is opened only in Open, so the path and switch apply from the next Open.
    void SetWatermarkLog(int32_t enable, const std::string& path) override {
        logEnable_ = enable;
        logPath_ = path;
    }

private:
    void LogPicture(const DecodedPicture& pic);

    std::unique_ptr<CSizedH264Decoder> decoder_;
    bool immediate_;
    int32_t keyEnable_ = 0, logEnable_ = 0;
    std::string key_, logPath_ = kDefaultWatermarkLog;
    uint32_t lastWatermark_ = 0;
    WatermarkSettings settings_{};
    FILE* log_ = nullptr;
    int32_t enhance_ = 0, enhanceLevel_ = 40;
};

// The instance itself comes with the stream's first sequence parameter set,
// made to the size the stream asks for.
int32_t CH264VideoDecoder::Open(const QX_PLAYER_VideoAttr*) {
    // Closing first flushes and drops any earlier decoder and closes an earlier log, so reopening
    // does not keep a second FILE.
    Close();
    H264DecoderParams params{};
    params.flags = H264DEC_FLAG_WORKERS;
    // The log is opened only when the key is enabled too, since LogPicture is reached only from
    // that case.
    if (keyEnable_ == 1) {
        settings_ = {0, static_cast<uint32_t>(key_.size()), key_.c_str(), 0};
        // The settings' address fits the parameter word on the 32-bit target
        // only; the decoder reads the key from neither.
        params.reserved6 =
            sizeof(void*) == 4 ? static_cast<uint32_t>(reinterpret_cast<uintptr_t>(&settings_)) : 0;
        params.flags |= kFlagWatermark;
        // Binary mode: the line ends are written as they stand.
        if (logEnable_ == 1) log_ = std::fopen(plat::NativePath(logPath_).c_str(), "wb");
    }
    // nothrow new: a failed allocation leaves decoder_ null and reports QX_PLAYER_ERR_NULL_PTR.
    decoder_.reset(new (std::nothrow) CSizedH264Decoder(params, immediate_));
    return decoder_ != nullptr ? 0 : QX_PLAYER_ERR_NULL_PTR;
}

int32_t CH264VideoDecoder::Close() {
    if (decoder_ != nullptr) {
        // Draining before reset empties the decoder's pool; the drained pictures are discarded,
        // not delivered.
        Flush();
        decoder_.reset();
    }
    // log_ is reset so a second Close, such as the destructor's after an explicit one, does
    // nothing.
    if (log_ != nullptr) std::fclose(log_);
    log_ = nullptr;
    return 0;
}

int32_t CH264VideoDecoder::Flush() {
    if (decoder_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    DecodedPicture pic{};
    // Each flush call yields at most one picture, and the loop ends at the first nonzero return;
    // the cap of 64 bounds it if that never comes.
    for (int i = 0; i < 64; ++i) {  // the pool holds far fewer pictures
        if (decoder_->Decode(nullptr, 0, 0, 0, &pic, H264DEC_DECODE_FLUSH) != 0) break;
    }
    return 0;
}

void CH264VideoDecoder::LogPicture(const DecodedPicture& pic) {
    // Cleared for every logged picture, so a picture without payload reports 0.
    lastWatermark_ = 0;
    if (logEnable_ != 1 || log_ == nullptr) return;
    // Each record is one line: the POC right-aligned in 8 columns and a colon, e.g. "      12:",
    // then the payload bytes or NULL, then CRLF.
    std::fprintf(log_, "%8d:", pic.poc);
    if (pic.userData != nullptr && pic.userData->payload != nullptr) {
        // Payloads are cut to 255 bytes: a 300-byte payload writes 255 bytes and sets the length
        // to 255.
        const uint32_t size = pic.userData->size < 256 ? pic.userData->size : 255;
        std::fwrite(pic.userData->payload, 1, size, log_);
        lastWatermark_ = size;
    } else {
        std::fputs("NULL", log_);
    }
    std::fputs("\r\n", log_);
}

int32_t CH264VideoDecoder::Decode(const CMediaBuffer* in, CVideoFrameBuffer* out, int32_t flags) {
    if (in == nullptr || out == nullptr || decoder_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    DecodedPicture pic{};
    const uint64_t ts = in->frame.timeStamp;
    const uint32_t tsLow = static_cast<uint32_t>(ts), tsHigh = static_cast<uint32_t>(ts >> 32);
    uint32_t words = 0;
    if ((flags & kDecodeFlush) != 0) words |= H264DEC_DECODE_FLUSH;
    if ((flags & kDecodePictureEnd) != 0) words |= H264DEC_DECODE_PICTURE_END;
    const int32_t r =
        decoder_->Decode(in->frame.data, in->frame.length, tsLow, tsHigh, &pic, words);
    // Input that completes no picture is not an error; nothing is delivered.
    if (r == H264DEC_NO_PICTURE) return kDecodeNoPicture;
    // kDecoderNotMade passes through as it is, so callers can tell it apart; every other failure
    // becomes -1.
    if (r == kDecoderNotMade) return r;
    if (r != 0) return -1;
    if (keyEnable_ == 1) LogPicture(pic);
    // Applied before the planes are handed on, so the delivered picture carries the enhancement.
    if (enhance_ != 0) H264Dec_EnhanceLuma(decoder_->Instance(), &pic, enhanceLevel_);
    // The plane pointers refer to the decoder's own pool; nothing is copied here.
    QX_PLAYER_FrameInfo& f = out->picture;
    f.Y = pic.y;
    f.U = pic.u;
    f.V = pic.v;
    f.Width = pic.width;
    // Only bottom cropping is applied: a coded height of 1088 with cropBottom 8 gives 1080.
    f.Height = pic.height - pic.cropBottom;
    f.YStride = pic.lumaStride;
    f.UVStride = pic.chromaStride;
    f.TimeStampLow = pic.timeStampLow;
    f.TimeStampHigh = pic.timeStampHigh;
    if (pic.userData != nullptr && pic.userData->type != 0) SetWatermarkWords(f, *pic.userData);
    out->frame.timeStamp = (uint64_t{pic.timeStampHigh} << 32) | pic.timeStampLow;
    // The key flag is taken from the picture's parity hint, and the display flag comes from the
    // input buffer.
    out->frame.keyFlag = static_cast<uint32_t>(pic.parityHint);
    out->frame.displayFlag = in->frame.displayFlag;
    DeliverFrame(&f, 0);
    return 0;
}

}  // namespace

// Returns null when allocation fails.
std::unique_ptr<CVideoDecoder> MakeH264VideoDecoder(int32_t mode) {
    return std::unique_ptr<CVideoDecoder>(new (std::nothrow) CH264VideoDecoder(mode));
}

}  // namespace plavex
