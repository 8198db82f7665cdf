// The sound devices of builds without a sound system: nothing opens, as on a
// machine without a sound card; the player plays and talks without sound.
#include "audio_device.h"

namespace plavex {
namespace {

class HeadlessWaveOut : public IWaveOutDevice {
public:
    bool Open(const PcmFormat&, IWaveOutClient*) override { return false; }
    bool Write(uint32_t, const uint8_t*, uint32_t) override { return false; }
    void Reset() override {}
    bool Close() override { return true; }
    bool GetVolume(uint32_t*) override { return false; }
    bool SetVolume(uint32_t) override { return false; }
};

class HeadlessWaveIn : public IWaveInDevice {
public:
    bool Open(const PcmFormat&, IWaveInClient*) override { return false; }
    bool Add(uint32_t, uint8_t*, uint32_t) override { return false; }
    bool Start() override { return false; }
    void Reset() override {}
    bool Close() override { return true; }
    MixerResult GetLineVolume(MixerLine, uint32_t*) override { return MixerResult::kMissing; }
    MixerResult SetLineVolume(MixerLine, uint32_t) override { return MixerResult::kMissing; }
};

}  // namespace

std::unique_ptr<IWaveOutDevice> MakeWaveOutDevice() {
    return std::make_unique<HeadlessWaveOut>();
}
std::unique_ptr<IWaveInDevice> MakeWaveInDevice() {
    return std::make_unique<HeadlessWaveIn>();
}

}  // namespace plavex
