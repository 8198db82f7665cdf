// libFuzzer target of the speech decoders: the first byte picks a codec id,
// the rest is a run of frames decoded one after the other with the checked
// entry point, then converted by the transcoder.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "media/voice_codec.h"

namespace {

constexpr int kIds[] = {1, 2, 3, 4, 5, 6, 7, 35, 36, 37, 38, 39, 65, 66, 67, 68};
constexpr int kTransIds[] = {97, 98, 99, 100};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int id = kIds[data[0] % 16];
    ++data;
    --size;
    QX_VOICE_State state;
    voice::Reset(&state, id, false);
    QX_VOICE_TransCodeState trans;
    voice::TransCodeReset(&trans, kTransIds[id % 4]);
    int16_t samples[QX_VOICE_MAX_SAMPLES];
    while (size > 0) {
        uint16_t count = 0;
        voice::DecodeFrameChecked(&state, data, size, samples, &count);
        const size_t frame = voice::FrameBytes(data, size);
        if (frame == 0) break;
        // The transcoder converts a copy with a little room to grow.
        uint8_t copy[QX_VOICE_MAX_FRAME_BYTES + 8];
        const size_t room = frame + (data[2] & 7);
        if (frame <= sizeof(copy) && room <= sizeof(copy)) {
            std::memcpy(copy, data, frame);
            voice::TransCodeFrame(&trans, copy, room);
        }
        data += frame;
        size -= frame;
    }
    return 0;
}
