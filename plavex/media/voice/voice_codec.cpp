// Frame rules of the speech codec library: codec ids, payload layouts and
// length rules around the per-sample coders.
#include "media/voice_codec.h"

#include <algorithm>
#include <cstring>

#include "g711.h"
#include "g726.h"
#include "g726_word.h"
#include "ima_adpcm.h"

namespace voice {
namespace {

// Which per-sample coder and payload layout a codec id selects; kNone stands for every id that
// Lookup does not list.
enum class Family { kNone, kG711, kIma, kG726, kG726Word };

struct CodecInfo {
    Family family = Family::kNone;
    // For kIma the variant holds the codec id itself (3, 35 or 67), and for kG726Word it is 2.
    int variant = 0;        // G.711: 0 A-law, 1 u-law; G.726: bits per code word
    bool swapped = false;   // G.711 byte pairs swapped, ADPCM low nibble first
    bool msbFirst = false;  // G.726 packing
};

// Maps a codec id to its coder. For example, 5 gives G.726 with 3-bit codes packed LSB-first, and
// 37 gives 3-bit codes packed MSB-first. Id 35 is block IMA, which writes its codes low nibble
// first, and 67 is headerless IMA.
CodecInfo Lookup(int id) {
    switch (id) {
        case 1:
            return {Family::kG711, 0, false, false};
        case 2:
            return {Family::kG711, 1, false, false};
        case 65:
            return {Family::kG711, 0, true, false};
        case 66:
            return {Family::kG711, 1, true, false};
        case 3:
        case 35:
        case 67:
            return {Family::kIma, id, id == 35, false};
        case 4:
        case 5:
        case 6:
        case 7:
            return {Family::kG726, id - 2, false, false};
        case 36:
        case 37:
        case 38:
        case 39:
            return {Family::kG726, id - 34, false, true};
        case 68:
            return {Family::kG726Word, 2, false, false};
        default:
            return {};
    }
}

// The codec's own part of a state record is copied out, worked on and copied
// back, so that a failed call leaves the record as it was.
template <typename T>
T Load(const QX_VOICE_State* state) {
    // The coder's state must fit in the record; Load and Store touch only its first sizeof(T)
    // bytes.
    static_assert(sizeof(T) <= sizeof(QX_VOICE_State));
    T t;
    std::memcpy(&t, state, sizeof(T));
    return t;
}

template <typename T>
void Store(QX_VOICE_State* state, const T& t) {
    std::memcpy(state, &t, sizeof(T));
}

// IMA fields in the record: predicted sample in word 1, index in word 2.
ImaState LoadIma(const QX_VOICE_State* s) {
    // Only the low byte of word 2 is read, and it is clamped because a record may hold any value
    // there.
    return {static_cast<int16_t>(s->Words[0]), ImaClampIndex(s->Words[1] & 0xFF)};
}
void StoreIma(QX_VOICE_State* s, const ImaState& ima) {
    s->Words[0] = static_cast<uint16_t>(ima.predicted);
    s->Words[1] = ima.index;
}

// Byte 1 is 0x01 so that the header test in DecodeFrame passes. Byte 2 is the payload length in
// 16-bit words, which FrameBytes and DecodeFrame read back.
void WriteHeader(uint8_t* frame, int words) {
    frame[0] = 0x00;
    frame[1] = 0x01;
    frame[2] = static_cast<uint8_t>(words);
    frame[3] = 0x00;
}

// G.726 code words as one bit string, least significant bit first.
void PackLsb(const uint8_t* codes, int n, int bits, uint8_t* out) {
    for (int k = 0; k < n; ++k) {
        for (int j = 0; j < bits; ++j) {
            const int bit = k * bits + j;
            if ((codes[k] >> j) & 1) out[bit >> 3] |= static_cast<uint8_t>(1u << (bit & 7));
        }
    }
}

// The inverse of PackLsb: bit j of code k is read from bit k*bits+j of the string.
void UnpackLsb(const uint8_t* in, int n, int bits, uint8_t* codes) {
    for (int k = 0; k < n; ++k) {
        int code = 0;
        for (int j = 0; j < bits; ++j) {
            const int bit = k * bits + j;
            code |= ((in[bit >> 3] >> (bit & 7)) & 1) << j;
        }
        codes[k] = static_cast<uint8_t>(code);
    }
}

// The first code's top bit goes to bit 7 of byte 0. For example, the 3-bit code 101 sets bits 7
// and 5.
void PackMsb(const uint8_t* codes, int n, int bits, uint8_t* out) {
    for (int k = 0; k < n; ++k) {
        for (int j = 0; j < bits; ++j) {
            const int bit = k * bits + j;
            if ((codes[k] >> (bits - 1 - j)) & 1)
                out[bit >> 3] |= static_cast<uint8_t>(0x80u >> (bit & 7));
        }
    }
}

void UnpackMsb(const uint8_t* in, int n, int bits, uint8_t* codes) {
    for (int k = 0; k < n; ++k) {
        int code = 0;
        for (int j = 0; j < bits; ++j) {
            const int bit = k * bits + j;
            code = (code << 1) | ((in[bit >> 3] >> (7 - (bit & 7))) & 1);
        }
        codes[k] = static_cast<uint8_t>(code);
    }
}

// Encoders return the payload word count; they code only the samples whose
// codes the frame stores, so that the decoder's state follows.
int EncodeG711(const CodecInfo& c, const int16_t* x, int n, uint8_t* payload) {
    // An odd sample count drops the last sample: 161 samples give 80 words coding 160.
    const int words = n / 2;
    for (int k = 0; k < words * 2; ++k) {
        const uint8_t code = c.variant == 0 ? AlawEncode(x[k]) : UlawEncode(x[k]);
        // k^1 swaps the two bytes of each pair: 0 and 1 trade places, then 2 and 3.
        payload[c.swapped ? (k ^ 1) : k] = code;
    }
    return words;
}

// Each group is 4 samples, which is 2 bytes or one word; the loop writes groups*2 bytes of two
// codes each. With lowFirst the earlier sample takes the low nibble.
void PutImaCodes(ImaState& ima, const int16_t* x, int groups, bool lowFirst, uint8_t* out) {
    for (int k = 0; k < groups * 2; ++k) {
        const uint8_t first = ImaEncodeSample(ima, x[2 * k]);
        const uint8_t second = ImaEncodeSample(ima, x[2 * k + 1]);
        out[k] = lowFirst ? static_cast<uint8_t>(second << 4 | first)
                          : static_cast<uint8_t>(first << 4 | second);
    }
}

// Id 67 writes only codes, n/4 words. The other ids write a 4-byte header first: the predicted
// sample little-endian, then the index, then a zero byte.
int EncodeIma(QX_VOICE_State* state, int id, const int16_t* x, int n, uint8_t* payload) {
    ImaState ima = LoadIma(state);
    int words = 0;
    if (id == 67) {
        words = n / 4;
        PutImaCodes(ima, x, words, false, payload);
    } else {
        const bool block = id == 35;
        // Block mode carries the first sample raw in the header and starts coding from it. With
        // n=161, 40 groups code x[1..160] and words = 42.
        if (block) ima.predicted = x[0];
        payload[0] = static_cast<uint8_t>(ima.predicted & 0xFF);
        payload[1] = static_cast<uint8_t>((ima.predicted >> 8) & 0xFF);
        payload[2] = ima.index;
        payload[3] = 0;
        const int groups = block ? (n - 1) / 4 : n / 4;
        PutImaCodes(ima, block ? x + 1 : x, groups, block, payload + 4);
        words = groups + 2;
    }
    // The record ends at the coder's state after the last coded sample, and the decoder reaches
    // the same point.
    StoreIma(state, ima);
    return words;
}

int EncodeG726(QX_VOICE_State* state, const CodecInfo& c, const int16_t* x, int n,
               uint8_t* payload) {
    const int bits = c.variant;
    // Lengths are truncated to whole words. With 3 bits and n=100: words = 300/16 = 18, and coded
    // = 288/3 = 96 samples.
    const int words = n * bits / 16;
    const int coded = words * 16 / bits;
    // coded never exceeds n, which EncodeFrame bounds by QX_VOICE_MAX_SAMPLES.
    uint8_t codes[QX_VOICE_MAX_SAMPLES];
    G726State g = Load<G726State>(state);
    for (int k = 0; k < coded; ++k) codes[k] = G726Encode(g, x[k]);
    Store(state, g);
    // MSB packing is used only when the codes fill the words exactly, for example 3 bits with 30
    // words (480 bits). Otherwise LSB packing is used, and the decoder applies the same test.
    if (c.msbFirst && (16 * words) % bits == 0) {
        PackMsb(codes, coded, bits, payload);
    } else {
        PackLsb(codes, coded, bits, payload);
    }
    return words;
}

int EncodeG726Word(QX_VOICE_State* state, const int16_t* x, int n, uint8_t* payload) {
    // Eight 2-bit codes go into each word, first sample in bits 15-14, and the word is stored low
    // byte first. A tail of fewer than 8 samples is dropped.
    const int words = n / 8;
    G726WordState g = Load<G726WordState>(state);
    for (int w = 0; w < words; ++w) {
        uint16_t word = 0;
        for (int k = 0; k < 8; ++k) word |= G726WordEncode(g, x[8 * w + k]) << (14 - 2 * k);
        payload[2 * w] = static_cast<uint8_t>(word & 0xFF);
        payload[2 * w + 1] = static_cast<uint8_t>(word >> 8);
    }
    Store(state, g);
    return words;
}

// Decoders: the sample count a payload of `words` words gives, or -1 when the
// length rule refuses it.
int DecodedCount(const CodecInfo& c, int words) {
    // whole accepts only counts within the maximum that are multiples of 80. G.711 with 80 words
    // gives 160 samples; with 81 words the 162 samples are refused.
    auto whole = [](int n) { return n <= QX_VOICE_MAX_SAMPLES && n % 80 == 0 ? n : -1; };
    switch (c.family) {
        case Family::kG711:
            return whole(2 * words);
        case Family::kG726:
            return whole(words * 16 / c.variant);
        case Family::kG726Word:
            return whole(8 * words);
        case Family::kIma:
            // Headerless IMA gives 4 samples per word and has no multiple-of-80 rule.
            if (c.variant == 67) return 4 * words <= QX_VOICE_MAX_SAMPLES ? 4 * words : -1;
            // A header needs 2 words. The bound 4*words-7 equals the block-mode count
            // 4*(words-2)+1, so it also covers id 3's count, which is one less. For example, 42
            // words give 161 samples for id 35.
            if (words < 2 || 4 * words - 7 > QX_VOICE_MAX_SAMPLES) return -1;
            return 4 * (words - 2) + (c.variant == 35 ? 1 : 0);
        case Family::kNone:
            break;
    }
    return -1;
}

// bytes counts input bytes, and each byte yields two samples.
void TakeImaCodes(ImaState& ima, const uint8_t* in, int bytes, bool lowFirst, int16_t* out) {
    for (int k = 0; k < bytes; ++k) {
        const uint8_t hi = in[k] >> 4;
        const uint8_t lo = in[k] & 0x0F;
        out[2 * k] = ImaDecodeSample(ima, lowFirst ? lo : hi);
        out[2 * k + 1] = ImaDecodeSample(ima, lowFirst ? hi : lo);
    }
}

// Id 67 carries on from the record's state. The other ids take their starting point from the frame
// header and discard the record's.
void DecodeIma(QX_VOICE_State* state, int id, const uint8_t* payload, int words, int16_t* out) {
    ImaState ima = LoadIma(state);
    if (id == 67) {
        TakeImaCodes(ima, payload, 2 * words, false, out);
    } else {
        // The block header resynchronises the decoder; its index byte may
        // hold any value and is limited to the step table.
        ima.predicted = static_cast<int16_t>(payload[0] | payload[1] << 8);
        ima.index = ImaClampIndex(payload[2]);
        // The raw header sample is output first, matching the encoder's x[0].
        if (id == 35) *out++ = ima.predicted;
        TakeImaCodes(ima, payload + 4, 2 * (words - 2), id == 35, out);
    }
    StoreIma(state, ima);
}

// n comes from DecodedCount, so out needs room for no more than QX_VOICE_MAX_SAMPLES samples.
void DecodePayload(QX_VOICE_State* state, const CodecInfo& c, int id, const uint8_t* payload,
                   int words, int n, int16_t* out) {
    switch (c.family) {
        case Family::kG711:
            for (int k = 0; k < n; ++k) {
                const uint8_t code = payload[c.swapped ? (k ^ 1) : k];
                out[k] = c.variant == 0 ? AlawDecode(code) : UlawDecode(code);
            }
            break;
        case Family::kIma:
            DecodeIma(state, id, payload, words, out);
            break;
        case Family::kG726: {
            // The caller's frame stays as it is: codes are read from it in
            // its own order.
            uint8_t codes[QX_VOICE_MAX_SAMPLES];
            if (c.msbFirst && (16 * words) % c.variant == 0) {
                UnpackMsb(payload, n, c.variant, codes);
            } else {
                UnpackLsb(payload, n, c.variant, codes);
            }
            G726State g = Load<G726State>(state);
            for (int k = 0; k < n; ++k) out[k] = G726Decode(g, codes[k]);
            Store(state, g);
            break;
        }
        case Family::kG726Word: {
            G726WordState g = Load<G726WordState>(state);
            for (int w = 0; w < words; ++w) {
                // Read low byte first, with the first sample's code in the top two bits, mirroring
                // EncodeG726Word.
                const unsigned word = payload[2 * w] | payload[2 * w + 1] << 8;
                for (int k = 0; k < 8; ++k) {
                    out[8 * w + k] =
                        G726WordDecode(g, static_cast<uint8_t>((word >> (14 - 2 * k)) & 3));
                }
            }
            Store(state, g);
            break;
        }
        case Family::kNone:
            break;
    }
}

}  // namespace

// G.711 keeps no state, so only the IMA and G.726 families write to the record.
uint32_t Reset(QX_VOICE_State* state, int codecId, bool encoder) {
    if (state == nullptr) return QX_VOICE_E_NULL_STATE;
    const uint16_t id = static_cast<uint16_t>(codecId);
    const CodecInfo c = Lookup(id);
    switch (c.family) {
        case Family::kIma:
            StoreIma(state, ImaState{});
            break;
        case Family::kG726: {
            G726State g;
            G726Reset(g, id, c.variant);
            Store(state, g);
            break;
        }
        case Family::kG726Word: {
            G726WordState g;
            G726WordReset(g);
            Store(state, g);
            break;
        }
        case Family::kG711:
        case Family::kNone:
            break;
    }
    // The id is stored even when it is unknown, so later EncodeFrame and DecodeFrame calls on this
    // record fail with the codec error.
    state->CodecId = id;
    if (c.family == Family::kNone) return encoder ? QX_VOICE_E_ENC_CODEC : QX_VOICE_E_DEC_CODEC;
    return 0;
}

uint32_t EncodeFrame(QX_VOICE_State* state, const int16_t* samples, uint8_t* frame, int count) {
    if (state == nullptr) return QX_VOICE_E_NULL_STATE;
    if (samples == nullptr) return QX_VOICE_E_NULL_INPUT;
    if (frame == nullptr) return QX_VOICE_E_NULL_OUTPUT;
    // count is taken as a signed 16-bit value before the range check.
    const int n = static_cast<int16_t>(count);
    if (n < 1 || n > QX_VOICE_MAX_SAMPLES) return QX_VOICE_E_ENC_COUNT;
    const CodecInfo c = Lookup(state->CodecId);
    // Zeroed because the packers only OR bits in. The payload starts after the 4-byte header.
    uint8_t built[QX_VOICE_MAX_FRAME_BYTES + 8] = {};
    uint8_t* payload = built + 4;
    int words = 0;
    switch (c.family) {
        case Family::kG711:
            words = EncodeG711(c, samples, n, payload);
            break;
        case Family::kIma:
            words = EncodeIma(state, c.variant, samples, n, payload);
            break;
        case Family::kG726:
            words = EncodeG726(state, c, samples, n, payload);
            break;
        case Family::kG726Word:
            words = EncodeG726Word(state, samples, n, payload);
            break;
        case Family::kNone:
            return QX_VOICE_E_ENC_CODEC;
    }
    WriteHeader(built, words);
    // Only the header plus 2*words bytes reach the caller's frame.
    std::memcpy(frame, built, 4 + 2 * static_cast<size_t>(words));
    return 0;
}

uint32_t DecodeFrame(QX_VOICE_State* state, const uint8_t* frame, int16_t* samples,
                     uint16_t* count) {
    // Once the pointers pass, *count is set to 0 before any other check, so each later error
    // reports no samples.
    if (state == nullptr) return QX_VOICE_E_NULL_STATE;
    if (frame == nullptr) return QX_VOICE_E_NULL_INPUT;
    if (samples == nullptr || count == nullptr) return QX_VOICE_E_NULL_OUTPUT;
    *count = 0;
    // Only the low two bits of byte 1 are checked; bytes 0 and 3 are ignored.
    if ((frame[1] & 0x03) != 0x01) return QX_VOICE_E_DEC_HEADER;
    const int words = frame[2];
    if (words == 0) return QX_VOICE_E_DEC_LENGTH;
    const CodecInfo c = Lookup(state->CodecId);
    if (c.family == Family::kNone) return QX_VOICE_E_DEC_CODEC;
    const int n = DecodedCount(c, words);
    if (n < 0) return QX_VOICE_E_DEC_LENGTH;
    // The record advances only when the length rule has accepted the frame.
    DecodePayload(state, c, state->CodecId, frame + 4, words, n, samples);
    *count = static_cast<uint16_t>(n);
    return 0;
}

// The size the header claims, if available covers it, else 0. For example, byte 2 = 42 gives 88
// bytes.
size_t FrameBytes(const uint8_t* bytes, size_t available) {
    if (bytes == nullptr || available < 4) return 0;
    const size_t size = 4 + 2 * static_cast<size_t>(bytes[2]);
    return size <= available ? size : 0;
}

// Checks that the whole frame lies within available before decoding. On failure it gives the same
// null-pointer errors as DecodeFrame, then a header error below 4 bytes and a length error
// otherwise.
uint32_t DecodeFrameChecked(QX_VOICE_State* state, const uint8_t* frame, size_t available,
                            int16_t* samples, uint16_t* count) {
    if (frame != nullptr && FrameBytes(frame, available) == 0) {
        if (count != nullptr) *count = 0;
        if (state == nullptr) return QX_VOICE_E_NULL_STATE;
        if (samples == nullptr || count == nullptr) return QX_VOICE_E_NULL_OUTPUT;
        return available < 4 ? QX_VOICE_E_DEC_HEADER : QX_VOICE_E_DEC_LENGTH;
    }
    return DecodeFrame(state, frame, samples, count);
}

}  // namespace voice
