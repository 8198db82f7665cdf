// Cuts JPEG pictures (start-of-image to end-of-image marker) out of an MJPEG
// byte stream by walking the marker segments, so the result does not depend
// on how the stream was split into input calls. Bytes outside a picture are
// dropped; a picture larger than kMaxPicture is dropped whole.
#pragma once

#include <cstdint>

#include "stream_parser.h"

namespace plavex {

class CMjpegStreamParser : public CStreamParser {
public:
    static constexpr int32_t kMaxPicture = 4713984;

    int32_t Open() override;
    int32_t Close() override;
    int32_t Parse(const uint8_t* data, int32_t length, ParsedFrame* out,
                  int32_t recording) override;
    void Rescan() override { scan_ = ScanState{}; }

    uint32_t PicturesCompleted() const { return pictures_; }

private:
    enum class Step { kDone, kNeedData, kBroken };
    struct ScanState {
        int32_t pos = 2;      // next byte to look at, after the start marker
        bool inScan = false;  // inside entropy-coded data
    };
    // Walks from scan_.pos; on kDone *end is one past the end marker, on
    // kBroken the offset where the picture broke off.
    Step Walk(const uint8_t* data, int32_t length, int32_t* end);
    Step WalkScanData(const uint8_t* data, int32_t length);

    ScanState scan_;
    uint32_t pictures_ = 0;
};

}  // namespace plavex
