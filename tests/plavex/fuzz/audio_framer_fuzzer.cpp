// libFuzzer entry: the audio framer with a fuzzed audio record and packets of
// fuzzed sizes. Every frame handed out must have the frame size (plus the
// speech header where the codec takes one) and be readable to its end.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "audio_framer.h"
#include "media/speech_frame_header.h"
#include "media_buffer.h"

namespace {

// The sum goes into a volatile, so the read of every frame byte cannot be optimized away and a
// sanitizer sees any read past the frame.
volatile uint32_t sink;

// Reads the frame to its end; it must hold exactly `expected` bytes.
void CheckFrame(const plavex::CMediaBuffer& out, uint32_t expected) {
    if (out.frame.length != expected || out.frame.data == nullptr) __builtin_trap();
    uint32_t sum = 0;
    for (uint32_t i = 0; i < out.frame.length; ++i) sum += out.frame.data[i];
    sink = sink + sum;
}

// The zero entry in the type list stands for a raw fuzzed integer, so unknown and negative types
// reach Open. Bit rate and block align are half the time any int32_t (negative or huge) and half
// the time in a plausible range.
QX_PLAYER_AudioAttr MakeAttr(FuzzedDataProvider& in) {
    static constexpr int32_t kTypes[] = {
        QX_PLAYER_AUDIO_G711A, QX_PLAYER_AUDIO_G711U, QX_PLAYER_AUDIO_ADPCM, QX_PLAYER_AUDIO_G726,
        QX_PLAYER_AUDIO_AMR,   QX_PLAYER_AUDIO_AAC,   QX_PLAYER_AUDIO_PCM,   0};
    QX_PLAYER_AudioAttr a{};
    a.Type = in.PickValueInArray(kTypes);
    if (a.Type == 0) a.Type = in.ConsumeIntegral<int32_t>();
    a.SampleRate = 8000;
    a.BitsPerSample = 16;
    a.BitRate = in.ConsumeBool() ? in.ConsumeIntegral<int32_t>()
                                 : in.ConsumeIntegralInRange<int32_t>(0, 200000);
    a.BlockAlign = in.ConsumeBool() ? in.ConsumeIntegral<int32_t>()
                                    : in.ConsumeIntegralInRange<int32_t>(0, 600);
    a.Channels = 1;
    return a;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    const QX_PLAYER_AudioAttr attr = MakeAttr(in);
    // LayoutFor works out from the record alone what Open must return and whether frames carry a
    // header; Open disagreeing with it traps, and a refused record ends the run.
    const plavex::CAudioFramer::Layout layout = plavex::CAudioFramer::LayoutFor(attr);
    plavex::CAudioFramer framer;
    const int32_t opened = framer.Open(&attr);
    if (opened != layout.result) __builtin_trap();
    if (opened != 0) return 0;
    uint64_t timeStamp = in.ConsumeIntegral<uint64_t>();
    plavex::CMediaBuffer out;
    for (int round = 0; round < 64 && in.remaining_bytes() > 0; ++round) {
        // Up to three frame sizes per packet, so one piece can complete no frame, one frame or
        // several, and zero-length pieces occur.
        const size_t length = in.ConsumeIntegralInRange<size_t>(0, 3 * framer.FrameSize());
        std::vector<uint8_t> packet = in.ConsumeBytes<uint8_t>(length);
        // One round in eight puts a header on a packet in place instead of framing it. The length
        // is checked only when AddHeader succeeds and the codec takes a header; the frame must
        // then be the packet plus kSpeechHeaderBytes.
        if (in.ConsumeIntegralInRange(0, 7) == 0) {
            // A frame read elsewhere gets its header in place.
            plavex::CMediaBuffer frame;
            frame.frame.data = packet.data();
            frame.frame.length = uint32_t(packet.size());
            if (framer.AddHeader(&frame) == 0 && layout.header)
                CheckFrame(frame, uint32_t(packet.size()) + kSpeechHeaderBytes);
            continue;
        }
        plavex::CMediaBuffer piece;
        piece.frame.data = packet.data();
        piece.frame.length = uint32_t(packet.size());
        piece.frame.timeStamp = timeStamp;
        // The step may be zero, so equal time stamps on consecutive pieces occur.
        timeStamp += in.ConsumeIntegralInRange<uint64_t>(0, 1000000);
        const uint32_t frameBytes = framer.FrameSize() + (layout.header ? kSpeechHeaderBytes : 0);
        // The first call hands over the piece; later calls pass nullptr to drain frames still
        // buffered. Any nonzero return means no whole frame is left for now.
        int32_t step = framer.Frame(&piece, &out);
        while (step == 0) {
            CheckFrame(out, frameBytes);
            step = framer.Frame(nullptr, &out);
        }
        // Whatever the input, the bytes held back must never exceed kStoreFrames frames.
        if (framer.Pending() > framer.FrameSize() * plavex::CAudioFramer::kStoreFrames)
            __builtin_trap();
        // One round in sixteen resets the framer mid-stream, dropping what it holds.
        if (in.ConsumeIntegralInRange(0, 15) == 0) framer.Reset();
    }
    return 0;
}
