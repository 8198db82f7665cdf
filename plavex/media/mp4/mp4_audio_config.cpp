// The AudioSpecificConfig of AAC tracks: object type, rates and channels,
// with the SBR extension that makes HE-AAC.
#include "mp4/mp4_model.h"

namespace plavex::media::mp4 {
namespace {

// Reads an AAC AudioSpecificConfig into a Track. A local bit reader yields bits most significant
// first and zero bits past the end. ParseAudioConfig reads object type, rate and channel
// configuration. It takes an SBR output rate from object type 5 or from a sync extension after an
// AAC config, and sets the track type, rates and channel counts.
class BitReader {
public:
    explicit BitReader(const std::vector<uint8_t>& v) : data_(v) {}
    bool Has(size_t bits) const { return bits <= data_.size() * 8 - at_; }
    uint32_t Bits(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++at_) {
            const uint32_t bit = at_ < data_.size() * 8 ? (data_[at_ / 8] >> (7 - at_ % 8)) & 1 : 0;
            v = v << 1 | bit;
        }
        return v;
    }

private:
    const std::vector<uint8_t>& data_;
    size_t at_ = 0;
};

uint32_t RateOf(uint32_t index) {
    static const uint32_t kRates[] = {96000, 88200, 64000, 48000, 44100, 32000, 24000,
                                      22050, 16000, 12000, 11025, 8000,  7350};
    // Reserved indices 13 and 14 give 48000; index 15 never reaches this function.
    return index < 13 ? kRates[index] : 48000;
}

bool ReadRate(BitReader* b, uint32_t* rate) {
    const uint32_t index = b->Bits(4);
    if (index != 15) {
        *rate = RateOf(index);
        return true;
    }
    if (!b->Has(24)) return false;
    *rate = b->Bits(24);
    return true;
}

}  // namespace

int32_t ParseAudioConfig(Track* t, const std::vector<uint8_t>& config) {
    if (config.size() < 2) return kMp4BadArgument;
    BitReader b(config);
    const uint32_t objectType = b.Bits(5);
    uint32_t rate = 0;
    if (!ReadRate(&b, &rate)) return kMp4BadAudioConfig;
    uint32_t channels = b.Bits(4);
    t->aacRate = t->aacOutputRate = rate;
    // Object types other than 2 and 5 leave type 0 but still succeed.
    uint32_t type = objectType == 2 ? kMp4TypeAac : objectType == 5 ? kMp4TypeHeAac : 0;
    if (objectType == 5) {
        if (!ReadRate(&b, &t->aacOutputRate)) return kMp4BadAudioConfig;
        b.Bits(5);
    }
    if (objectType == 2) {
        // The three GASpecificConfig flags must all be zero.
        if (b.Bits(3) != 0) return kMp4BadAudioConfig;
        if (channels == 0) {
            // Program config element: the sum of its element counts.
            if (!b.Has(4 + 2 + 4 + 4 + 4 + 4 + 2)) return kMp4BadAudioConfig;
            b.Bits(4 + 2 + 4);
            channels = b.Bits(4) + b.Bits(4) + b.Bits(4) + b.Bits(2);
        } else if (b.Has(11 + 5 + 1) && b.Bits(11) == 0x2B7 && b.Bits(5) == 5 && b.Bits(1) == 1) {
            type = kMp4TypeHeAac;
            if (!ReadRate(&b, &t->aacOutputRate)) return kMp4BadAudioConfig;
        }
    }
    t->aacChannels = t->aacOutputChannels = uint16_t(channels);
    // HE-AAC mono is reported as two output channels.
    if (type == kMp4TypeHeAac && channels == 1) t->aacOutputChannels = 2;
    t->type = type;
    return kMp4Ok;
}

}  // namespace plavex::media::mp4
