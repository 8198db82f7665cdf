// Owns the decoder of the current video type and the field deinterlacer;
// keeps the watermark settings for the next H.264 decoder.
#pragma once

#include <memory>
#include <string>

#include "player_parts.h"
#include "qx_deinterlace.h"
#include "video_decoder.h"

namespace plavex {

// The block fields are combined into when the caller's buffer has no
// storage: a 2592 x 1952 picture in 4:2:0.
constexpr uint32_t kFieldBlockBytes = 7589376;
constexpr uint32_t kFieldBlockU = 5059584;
constexpr uint32_t kFieldBlockV = 6324480;

class CVideoDecodeManager : public IVideoDecodeManager {
public:
    explicit CVideoDecodeManager(IPlayerFrameSink* sink);
    ~CVideoDecodeManager() override;

    int32_t Open(const QX_PLAYER_VideoAttr* video, int32_t mode) override;
    int32_t Close() override;
    int32_t SetFrameSink(IPlayerFrameSink* sink) override;
    int32_t Decode(const CMediaBuffer* in, CVideoFrameBuffer* out, int32_t flags) override;
    int32_t SetWatermarkKey(int32_t enable, const char* key) override;
    int32_t SetWatermarkLog(int32_t enable, const char* path) override;
    int32_t EnhanceImage(int32_t enable, int32_t level) override;
    int32_t GetEnhanceState(int32_t* enable, int32_t* level) override;
    CVideoDecoder* CurrentDecoder() override { return decoder_.get(); }
    int32_t Deliver(const CVideoFrameBuffer* picture, CVideoFrameBuffer* out) override;

private:
    int32_t Copy(const CVideoFrameBuffer& picture, CVideoFrameBuffer* out);
    int32_t Deinterlace(const CVideoFrameBuffer& picture, CVideoFrameBuffer* out);

    std::unique_ptr<CVideoDecoder> decoder_;
    IPlayerFrameSink* sink_;
    DeinterlaceContext* deinterlacer_ = nullptr;
    uint8_t* fieldBlock_ = nullptr;
    int32_t keyEnable_ = 0, logEnable_ = 0;
    std::string key_, logPath_ = kDefaultWatermarkLog;
};

// The switch behind the watermark calls of the public interface.
class CWatermarkCtl : public IWatermarkCtl {
public:
    CWatermarkCtl(IDisplay* display, IVideoDecodeManager* manager)
        : display_(display), manager_(manager) {}
    int32_t SetKey(int32_t enable, const char* key) override;
    int32_t EnableOsd(int32_t enable) override;
    int32_t EnableLog(int32_t enable, const char* path) override;

private:
    IDisplay* display_;
    IVideoDecodeManager* manager_;
};

}  // namespace plavex
