/*
 * Moves decoded pictures from the current decoder into the caller's picture buffer. Decode feeds
 * one input, then keeps pulling the decoder's held pictures with empty input until Deliver places
 * one. Deliver sends a picture with a non-zero key flag, a field, through the deinterlacer. The
 * deinterlacer writes a double-height frame into the caller's storage or, when there is none, into
 * a field block allocated on first use. Other pictures are copied or only described. The watermark
 * key and log path are kept here and applied to each decoder that Open makes.
 */
#include "video_decode_manager.h"

#include <cstring>

#include "platform/aligned.h"

namespace plavex {
namespace {

void CopyWatermark(const QX_PLAYER_FrameInfo& from, QX_PLAYER_FrameInfo& to) {
    // An empty first character means no watermark, and the target keeps what it had. The data
    // pointer is copied only on builds whose pointers are wider than 32 bits.
    if (from.Watermark[0] == 0) return;
    std::memcpy(to.Watermark, from.Watermark, sizeof to.Watermark);
#if UINTPTR_MAX > 0xFFFFFFFFu
    to.WatermarkData = from.WatermarkData;
#endif
}

// Carries over the whole description plus the time stamp and display flag, but not the key flag;
// the plane pointers remain the decoder's until the caller overwrites them.
void Describe(const CVideoFrameBuffer& picture, CVideoFrameBuffer* out) {
    out->picture = picture.picture;
    out->frame.timeStamp = picture.frame.timeStamp;
    out->frame.displayFlag = picture.frame.displayFlag;
}

}  // namespace

CVideoDecodeManager::CVideoDecodeManager(IPlayerFrameSink* sink) : sink_(sink) {
    // Without a deinterlacer every field is refused and shown on its own.
    if (QX_InitDeinterlace(&deinterlacer_) != 0) deinterlacer_ = nullptr;
}

CVideoDecodeManager::~CVideoDecodeManager() {
    Close();
    if (deinterlacer_ != nullptr) QX_ReleaseDeinterlace(deinterlacer_);
    plat::AlignedFree(fieldBlock_);
}

int32_t CVideoDecodeManager::Open(const QX_PLAYER_VideoAttr* video, int32_t mode) {
    if (video == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    // Closing first drops the old decoder. If the type has no decoder, decoder_ stays empty and
    // Decode answers QX_PLAYER_ERR_NULL_PTR.
    Close();
    decoder_ = MakeVideoDecoder(video->Type, mode);
    if (!decoder_) return QX_PLAYER_ERR_NULL_PTR;
    // Watermark settings go in before Open. The sink is set even when Open fails, and the failed
    // decoder is kept.
    decoder_->SetWatermarkKey(keyEnable_, key_);
    decoder_->SetWatermarkLog(logEnable_, logPath_);
    const int32_t result = decoder_->Open(video);
    decoder_->SetFrameSink(sink_);
    return result;
}

int32_t CVideoDecodeManager::Close() {
    if (decoder_) decoder_->Close();
    decoder_.reset();
    return 0;
}

int32_t CVideoDecodeManager::SetFrameSink(IPlayerFrameSink* sink) {
    sink_ = sink;
    if (decoder_) decoder_->SetFrameSink(sink);
    return 0;
}

int32_t CVideoDecodeManager::SetWatermarkKey(int32_t enable, const char* key) {
    keyEnable_ = enable;
    // Only enable 1 keeps the text; any other value clears it.
    key_ = enable == 1 ? BoundedText(key) : std::string();
    return 0;
}

int32_t CVideoDecodeManager::SetWatermarkLog(int32_t enable, const char* path) {
    logEnable_ = enable;
    logPath_ = enable == 1 ? BoundedText(path) : std::string();
    return 0;
}

int32_t CVideoDecodeManager::EnhanceImage(int32_t enable, int32_t level) {
    return decoder_ ? decoder_->SetEnhance(enable, level) : 0;
}

int32_t CVideoDecodeManager::GetEnhanceState(int32_t* enable, int32_t* level) {
    return decoder_ ? decoder_->GetEnhance(enable, level) : 0;
}

int32_t CVideoDecodeManager::Decode(const CMediaBuffer* in, CVideoFrameBuffer* out, int32_t flags) {
    if (in == nullptr || out == nullptr || !decoder_) return QX_PLAYER_ERR_NULL_PTR;
    CVideoFrameBuffer picture;
    int32_t result = decoder_->Decode(in, &picture, flags);
    const CMediaBuffer empty;
    // Up to the decoder's pool of pictures: each is offered until one fits.
    for (int i = 0; result == 0 && i < 64; ++i) {
        if (Deliver(&picture, out) == 0) return 0;
        // A picture Deliver could not place is dropped, and the next one is pulled with empty
        // input. The loop ends on the first non-zero decoder result, which is returned, or after
        // 64 pictures.
        result = decoder_->Decode(&empty, &picture, flags);
    }
    return result;
}

int32_t CVideoDecodeManager::Deliver(const CVideoFrameBuffer* picture, CVideoFrameBuffer* out) {
    if (picture == nullptr || out == nullptr) return QX_PLAYER_ERR_NULL_PTR;
    if (picture->frame.keyFlag != 0 && Deinterlace(*picture, out) == 0) return 0;
    // Progressive, or a field the deinterlacer cannot take: shown as it is.
    const int32_t result = Copy(*picture, out);
    // A key flag of 0 marks a whole picture, as the deinterlacer also sets it after the second
    // field.
    out->frame.keyFlag = 0;
    return result;
}

int32_t CVideoDecodeManager::Copy(const CVideoFrameBuffer& p, CVideoFrameBuffer* out) {
    // Without storage only the description goes out, and the planes remain the decoder's.
    if (!out->HasStorage()) {
        Describe(p, out);
        return 0;
    }
    const QX_PLAYER_FrameInfo& f = p.picture;
    const uint64_t ySize = uint64_t(f.YStride) * uint32_t(f.Height);
    // Layout 1 keeps full-height chroma, others half height. Example: YStride 704, UVStride 352,
    // Height 576, layout 0 needs 405504 + 2 x 101376 = 608256 bytes.
    const uint64_t cSize = uint64_t(f.UVStride) * uint32_t(f.Height) / (f.Layout == 1 ? 1 : 2);
    if (f.Height < 0 || f.YStride < 0 || f.UVStride < 0 || ySize + 2 * cSize > out->Capacity()) {
        return QX_PLAYER_ERR_NO_ROOM;
    }
    uint8_t* y = out->Storage();
    std::memcpy(y, f.Y, ySize);
    std::memcpy(y + ySize, f.U, cSize);
    std::memcpy(y + ySize + cSize, f.V, cSize);
    Describe(p, out);
    out->picture.Y = y;
    out->picture.U = y + ySize;
    out->picture.V = y + ySize + cSize;
    return 0;
}

// Combines a field with the other of its pair; refused (non-zero) when the
// deinterlacer is missing or the frame would not fit the output, so that the
// field is shown as a picture of its own rather than as a grey block.
int32_t CVideoDecodeManager::Deinterlace(const CVideoFrameBuffer& p, CVideoFrameBuffer* out) {
    const QX_PLAYER_FrameInfo& f = p.picture;
    if (deinterlacer_ == nullptr || f.Height <= 0 || f.YStride <= 0 || f.UVStride <= 0) return -1;
    // The output is twice the field's height, so the luma size doubles and each chroma plane holds
    // one field height of UVStride rows. Example: a field with YStride 704, UVStride 352 and
    // Height 288 needs 405504 and 101376 bytes.
    const uint64_t ySize = uint64_t(f.YStride) * f.Height * 2,
                   cSize = uint64_t(f.UVStride) * f.Height;
    uint8_t *y, *u, *v;
    if (out->HasStorage()) {
        if (ySize + 2 * cSize > out->Capacity()) return -1;
        y = out->Storage();
        u = y + ySize;
        v = u + cSize;
    } else {
        // U and V get equal room in the field block, so the one check against U's room covers V as
        // well.
        if (ySize > kFieldBlockU || cSize > kFieldBlockV - kFieldBlockU) return -1;
        if (fieldBlock_ == nullptr) {
            fieldBlock_ = static_cast<uint8_t*>(plat::AlignedCalloc(kFieldBlockBytes));
            if (fieldBlock_ == nullptr) return QX_PLAYER_ERR_BUFFER;
            // The 128 fill happens once, at allocation; combined fields overwrite it later.
            std::memset(fieldBlock_, 128, kFieldBlockBytes);
        }
        y = fieldBlock_;
        u = y + kFieldBlockU;
        v = y + kFieldBlockV;
    }
    const int32_t mode = static_cast<int32_t>(p.frame.keyFlag);
    // The output strides are the input strides, so the doubled picture keeps the decoder's row
    // layout.
    if (QX_Deinterlace(deinterlacer_, y, u, v, f.Y, f.U, f.V, f.Width, f.Height, f.YStride,
                       f.UVStride, f.YStride, f.UVStride, mode) != 0) {
        return -1;
    }
    Describe(p, out);
    out->picture.Y = y;
    out->picture.U = u;
    out->picture.V = v;
    out->picture.Height = f.Height * 2;
    out->frame.keyFlag = mode == 2 ? 0 : 1;  // the frame is whole after the second field
    CopyWatermark(f, out->picture);
    return 0;
}

int32_t CWatermarkCtl::SetKey(int32_t enable, const char* key) {
    return manager_ != nullptr ? manager_->SetWatermarkKey(enable, key) : QX_PLAYER_ERR_NULL_PTR;
}

int32_t CWatermarkCtl::EnableOsd(int32_t enable) {
    return display_ != nullptr ? display_->EnableOsd(enable) : QX_PLAYER_ERR_NULL_PTR;
}

int32_t CWatermarkCtl::EnableLog(int32_t enable, const char* path) {
    return manager_ != nullptr ? manager_->SetWatermarkLog(enable, path) : QX_PLAYER_ERR_NULL_PTR;
}

}  // namespace plavex
