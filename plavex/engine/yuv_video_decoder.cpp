// Raw YUV frames (a header of 22 words, a Y plane, then V/U pairs) split into
// planar 4:2:0. Every size the header gives is checked against both buffers
// before a copy.
#include <cstring>
#include <new>
#include <vector>

#include "video_decoder.h"

namespace plavex {
namespace {

constexpr uint32_t kHeaderWords = 22;
constexpr uint32_t kHeaderBytes = kHeaderWords * 4;

uint32_t Word(const uint8_t* p, uint32_t i) {
    uint32_t w;
    std::memcpy(&w, p + 4 * i, 4);
    return w;
}

struct RawLayout {
    uint32_t width, height, stride;
};

// The header's sizes, when the input holds the Y plane and height / 2 full
// chroma rows and the output holds the planar picture.
bool CheckLayout(const uint8_t* data, uint32_t length, RawLayout* l) {
    if (length < kHeaderBytes) return false;
    l->width = Word(data, 3);
    l->height = Word(data, 4);
    l->stride = Word(data, 5);
    if (l->width == 0 || l->height == 0 || l->width > l->stride || l->stride > kYuvBufferBytes) {
        return false;
    }
    const uint64_t ySize = uint64_t{l->height} * l->stride;
    const uint64_t chromaIn = uint64_t{l->height / 2} * l->stride;
    return kHeaderBytes + ySize + chromaIn <= length && ySize + 2 * (ySize / 4) <= kYuvBufferBytes;
}

class CYuvVideoDecoder : public CVideoDecoder {
public:
    int32_t Open(const QX_PLAYER_VideoAttr*) override {
        buffer_.reset(new (std::nothrow) uint8_t[kYuvBufferBytes]);
        return buffer_ ? 0 : -1;
    }
    int32_t Close() override {
        buffer_.reset();
        return 0;
    }
    int32_t Decode(const CMediaBuffer* in, CVideoFrameBuffer* out, int32_t flags) override;

private:
    std::unique_ptr<uint8_t[]> buffer_;
};

int32_t CYuvVideoDecoder::Decode(const CMediaBuffer* in, CVideoFrameBuffer* out, int32_t) {
    if (in == nullptr || out == nullptr || in->frame.data == nullptr || !buffer_) {
        return QX_PLAYER_ERR_NULL_PTR;
    }
    const uint8_t* data = in->frame.data;
    RawLayout l{};
    if (in->frame.length == 0 || in->frame.length > kYuvBufferBytes ||
        !CheckLayout(data, in->frame.length, &l)) {
        return kDecodeBadInput;
    }
    uint8_t* y = buffer_.get();
    std::memset(y, 0, kYuvBufferBytes);
    const uint32_t ySize = l.height * l.stride, uvStride = l.stride / 2;
    uint8_t* u = y + ySize;
    uint8_t* v = u + ySize / 4;
    const uint8_t* src = data + kHeaderBytes;
    std::memcpy(y, src, ySize);
    const uint8_t* chroma = src + ySize;
    for (uint32_t r = 0; r < l.height / 2; ++r) {
        const uint8_t* pairs = chroma + r * l.stride;
        for (uint32_t i = 0; i < l.width / 2; ++i) {  // one pair per two pixels
            v[r * uvStride + i] = pairs[2 * i];
            u[r * uvStride + i] = pairs[2 * i + 1];
        }
    }
    QX_PLAYER_FrameInfo& f = out->picture;
    f.Y = y;
    f.U = u;
    f.V = v;
    f.Width = static_cast<int32_t>(l.width);
    f.Height = static_cast<int32_t>(l.height);
    f.YStride = static_cast<int32_t>(l.stride);
    f.UVStride = static_cast<int32_t>(uvStride);  // the stride the planes were written with
    f.TimeStampLow = Word(data, 16);
    f.TimeStampHigh = Word(data, 17);
    out->frame.timeStamp = (uint64_t{f.TimeStampHigh} << 32) | f.TimeStampLow;
    out->frame.keyFlag = Word(data, 12);
    out->frame.displayFlag = in->frame.displayFlag;
    return 0;
}

}  // namespace

std::unique_ptr<CVideoDecoder> MakeYuvVideoDecoder() {
    return std::make_unique<CYuvVideoDecoder>();
}

}  // namespace plavex
