// libFuzzer entry: the audio decode manager with a fuzzed stream record and
// frames of fuzzed sizes, into a small ring. Every record it writes must be
// whole PCM: an even length below the decode buffer, read back to its end.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "audio_managers.h"

namespace {

volatile uint32_t sink;

void DrainRing(plavex::CStreamRingBuffer& ring, bool passThrough) {
    std::vector<uint8_t> out(plavex::kAudioDecodeBytes + 16);
    uint32_t lengthWord = 0;
    while (ring.Read(out.data(), uint32_t(out.size()), &lengthWord) == 0) {
        const uint32_t pcm = lengthWord - 8;
        if ((!passThrough && pcm % 2 != 0) || pcm >= plavex::kAudioDecodeBytes) __builtin_trap();
        uint32_t sum = 0;
        for (uint32_t i = 0; i < pcm; ++i) sum += out[8 + i];
        sink = sink + sum;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    static constexpr int32_t kTypes[] = {QX_PLAYER_AUDIO_G711A, QX_PLAYER_AUDIO_G711U,
                                         QX_PLAYER_AUDIO_ADPCM, QX_PLAYER_AUDIO_G726,
                                         QX_PLAYER_AUDIO_AMR,   QX_PLAYER_AUDIO_PCM};
    static constexpr int32_t kRates[] = {16000, 24000, 32000, 40000, 64000, 128000};
    QX_PLAYER_AudioAttr attr = {
        in.PickValueInArray(kTypes), 8000, 16, in.PickValueInArray(kRates), 2, 1, 0, 0};
    plavex::CStreamRingBuffer ring;
    if (ring.Init(in.ConsumeIntegralInRange<uint32_t>(64, 0x8000)) != 0) return 0;
    plavex::CAudioDecodeManager manager;
    manager.SetRing(&ring);
    manager.CreateDecoder(&attr);
    while (in.remaining_bytes() > 0) {
        const size_t n = in.ConsumeIntegralInRange<size_t>(1, 2048);
        // Exactly the frame's bytes on the heap, so a read past them shows.
        std::vector<uint8_t> frame = in.ConsumeBytes<uint8_t>(n);
        if (frame.empty()) break;
        manager.Decode(frame.data(), int32_t(frame.size()), 0, 0);
        if (in.ConsumeBool()) DrainRing(ring, attr.Type == QX_PLAYER_AUDIO_PCM);
    }
    DrainRing(ring, attr.Type == QX_PLAYER_AUDIO_PCM);
    return 0;
}
