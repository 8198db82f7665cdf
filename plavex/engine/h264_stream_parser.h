// Cuts an H.264 Annex-B byte stream into units of one whole picture (slices
// with rising first_mb_in_slice) or one parameter set / delimiter, stores
// parameter sets and SEI, and hands every IDR picture as a key frame with the
// stored parameter sets in front of it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/aligned.h"
#include "stream_parser.h"

namespace plavex {

class CH264StreamParser : public CStreamParser {
public:
    static constexpr uint32_t kAssemblyBytes = 0x200000;
    static constexpr int32_t kMaxUnit = 524284;  // cut when no boundary shows
    static constexpr uint32_t kMaxStoredNal = 100;

    ~CH264StreamParser() override;
    int32_t Open() override { return 0; }
    int32_t Close() override;
    int32_t Parse(const uint8_t* data, int32_t length, ParsedFrame* out,
                  int32_t recording) override;
    void Rescan() override { scan_ = ScanState{}; }

private:
    struct ScanState {
        uint32_t window = 0xFFFFFFFFu;
        int32_t pos = 0;
        bool seen = false;
        uint32_t lastFirstMb = 0;
        bool cut = false;  // the unit ended at the length limit, not at a boundary
    };
    struct Store {
        uint8_t bytes[kMaxStoredNal];
        uint32_t length = 0;
    };

    int32_t ScanUnit(const uint8_t* data, int32_t length);
    void StoreParameterNals(const uint8_t* unit, int32_t length);
    void StoreNal(int type, const uint8_t* nal, uint32_t length);
    void HandIdr(const uint8_t* unit, int32_t length, ParsedFrame* out);

    ScanState scan_;
    Store sps_, ppsA_, ppsB_, sei_;
    uint32_t ppsCount_ = 0;
    // Grows to the largest key frame in 64 KiB steps, at most to
    // kAssemblyBytes; made with the first key frame.
    plat::ScratchBuffer assembly_;
};

// first_mb_in_slice as an unsigned Exp-Golomb code read from at most 32 bits
// at data, never past data + available. False when the code does not end
// inside the available bytes (more data is needed).
bool ReadFirstMbInSlice(const uint8_t* data, int32_t available, uint32_t* value);

}  // namespace plavex
