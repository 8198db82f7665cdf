// MJPEG decoder wrapper: one picture per coded frame, every sampling the
// decoder reports brought to 4:2:0 (the renderer and the snapshots take
// 4:2:0 only), grey pictures with neutral chroma.
#include <cstring>
#include <vector>

#include "chroma_420.h"
#include "media/mjpeg_decoder.h"
#include "video_decoder.h"

namespace plavex {
namespace {

// Sampling codes as the MJPEG decoder reports them in MjpegPicture.
enum : uint32_t { k420 = 0, k422 = 1, k444 = 2, k440 = 3, kGrey = 4 };

class CMjpegVideoDecoder : public CVideoDecoder {
public:
    ~CMjpegVideoDecoder() override { Close(); }
    // The attributes are ignored; reopening first destroys any earlier decoder.
    int32_t Open(const QX_PLAYER_VideoAttr*) override {
        Close();
        MjpegDecoderParams params{};
        params.maxWidth = kMjpegMaxWidth;
        params.maxHeight = kMjpegMaxHeight;
        decoder_ = MjpegDec_Create(&params);
        return decoder_ != nullptr ? 0 : QX_PLAYER_ERR_NULL_PTR;
    }
    int32_t Close() override {
        MjpegDec_Destroy(decoder_);
        decoder_ = nullptr;
        return 0;
    }
    int32_t Decode(const CMediaBuffer* in, CVideoFrameBuffer* out, int32_t flags) override;

private:
    // Points f's chroma at 4:2:0 planes made from the picture's.
    void To420(const MjpegPicture& pic, QX_PLAYER_FrameInfo& f);

    MjpegDecoder* decoder_ = nullptr;
    std::vector<uint8_t> chroma_;  // the converted U and V planes
};

void CMjpegVideoDecoder::To420(const MjpegPicture& pic, QX_PLAYER_FrameInfo& f) {
    const int32_t w = static_cast<int32_t>(pic.width), h = static_cast<int32_t>(pic.height);
    // Rounded up, so 641 x 481 gives 321 x 241 chroma samples.
    const int32_t stride = (w + 1) / 2, rows = (h + 1) / 2;
    const size_t plane = static_cast<size_t>(stride) * rows;
    // Never shrinks, so f.U and f.V point into it until the next conversion.
    if (chroma_.size() < 2 * plane) chroma_.resize(2 * plane);  // grows with the picture size only
    uint8_t* u = chroma_.data();
    uint8_t* v = u + plane;
    if (pic.sampling == kGrey) {
        // 128 is the neutral chroma value, so a grey picture shows without colour.
        std::memset(u, 128, 2 * plane);
    } else {
        // 4:2:2 is already halved across and 4:4:0 already halved down; 4:4:4 is halved in both
        // directions.
        const int32_t hSub = pic.sampling == k422 ? 2 : 1, vSub = pic.sampling == k440 ? 2 : 1;
        const int32_t srcStride = static_cast<int32_t>(pic.uvStride);
        ChromaTo420({pic.u, srcStride}, hSub, vSub, w, h, u, stride);
        ChromaTo420({pic.v, srcStride}, hSub, vSub, w, h, v, stride);
    }
    f.U = u;
    f.V = v;
    f.UVStride = stride;
}

int32_t CMjpegVideoDecoder::Decode(const CMediaBuffer* in, CVideoFrameBuffer* out, int32_t flags) {
    if (in == nullptr || out == nullptr || decoder_ == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    // Nothing is held between frames, so a flush never yields a picture.
    if ((flags & kDecodeFlush) != 0) return kDecodeNoPicture;
    const uint64_t ts = in->frame.timeStamp;
    MjpegPicture pic{};
    if (MjpegDec_Decode(decoder_, in->frame.data, static_cast<int32_t>(in->frame.length),
                        static_cast<uint32_t>(ts), static_cast<uint32_t>(ts >> 32), &pic, 0) != 0) {
        // On failure, out is left untouched.
        return -1;
    }
    QX_PLAYER_FrameInfo& f = out->picture;
    f.Y = pic.y;
    f.U = pic.u;
    f.V = pic.v;
    f.Width = static_cast<int32_t>(pic.width);
    f.Height = static_cast<int32_t>(pic.height);
    f.YStride = static_cast<int32_t>(pic.yStride);
    f.UVStride = static_cast<int32_t>(pic.uvStride);
    f.Layout = 0;
    // Only 4:2:0 planes pass straight through; anything else is converted into chroma_.
    if (pic.sampling != k420) To420(pic, f);
    f.TimeStampLow = static_cast<uint32_t>(ts);
    f.TimeStampHigh = static_cast<uint32_t>(ts >> 32);
    out->frame.timeStamp = ts;
    // 0 marks a progressive picture, so Show never sends it for field pairing.
    out->frame.keyFlag = 0;
    out->frame.displayFlag = in->frame.displayFlag;
    DeliverFrame(&f, 0);
    return 0;
}

}  // namespace

// Callers see only the CVideoDecoder interface.
std::unique_ptr<CVideoDecoder> MakeMjpegVideoDecoder() {
    return std::make_unique<CMjpegVideoDecoder>();
}

}  // namespace plavex
