// Sample descriptions ("stsd" entries with their decoder configurations) and
// the sample type derived from them.
#include <algorithm>

#include "mp4/mp4_model.h"

namespace plavex::media::mp4 {
namespace {

// Upper bound on the stsd body read into memory; ReadBody refuses a larger box.
constexpr size_t kMaxDescriptionBox = 1u << 20;

// Formats with the audio entry layout; ParseEntry reads channels, sample size and rate for these.
bool IsAudioEntry(uint32_t format) {
    static const uint32_t kAudio[] = {
        FourCc("samr"), FourCc("sawb"), FourCc("sawp"), FourCc("mp4a"), FourCc("sqcp"),
        FourCc("alaw"), FourCc("ulaw"), 0x6D730002u,    FourCc("twos"), FourCc("sowt")};
    return std::find(std::begin(kAudio), std::end(kAudio), format) != std::end(kAudio);
}

// Formats with the visual entry layout; ParseEntry reads size, resolution and depth for these.
bool IsVisualEntry(uint32_t format) {
    static const uint32_t kVisual[] = {FourCc("mp4v"), FourCc("s263"), FourCc("h263"),
                                       FourCc("avc1"), FourCc("mjpa"), FourCc("mjpb")};
    return std::find(std::begin(kVisual), std::end(kVisual), format) != std::end(kVisual);
}

// The decoder configuration of "esds"; a parse that stops early leaves the
// fields empty. Every length is bounded by the bytes of the box.
void ParseEsds(ByteCursor c, SampleDescription* d) {
    // Passes the 4 bytes of version and flags, then reads the first descriptor's tag and length.
    c.Skip(4);
    const uint8_t tag = c.U8();
    const uint32_t length = ReadDescriptorLength(&c);
    // Tag 3 needs a length of at least 20 and passes 3 more bytes; any other tag passes 2.
    if (tag == 3) {
        if (length < 20) return;
        c.Skip(3);
    } else {
        c.Skip(2);
    }
    bool found = false;
    // Scans up to 9 bytes for a byte equal to 4; after an overrun the reads give 0 and ok() ends
    // the scan.
    for (int i = 0; i < 9 && c.ok() && c.Left() > 0 && !found; ++i) found = c.U8() == 4;
    if (!found) return;
    const uint32_t configLength = ReadDescriptorLength(&c);
    // Under 13 bytes the five fields below do not fit (1 + 1 + 3 + 4 + 4 = 13); a length beyond
    // the bytes left is refused.
    if (configLength < 13 || configLength > c.Left()) return;
    // config is bounded by this descriptor, so the search for tag 5 cannot run past it.
    ByteCursor config(c.Here(), configLength);
    c.Skip(configLength);
    d->objectType = config.U8();
    d->streamType = config.U8();
    d->bufferSize = config.U24();
    d->maxBitRate = config.U32();
    d->avgBitRate = config.U32();
    // The DecoderSpecificInfo follows inside the config descriptor.
    if (config.Left() == 0 || config.U8() != 5) return;
    const uint32_t infoLength = ReadDescriptorLength(&config);
    if (!config.ok() || infoLength > config.Left()) return;
    // infoLength was checked against what config holds, so the copy stays inside the body.
    d->decoderInfo.assign(config.Here(), config.Here() + infoLength);
}

int32_t ParseAvcConfig(ByteCursor c, SampleDescription* d) {
    c.Skip(1);
    d->avcProfile = c.U8();
    c.Skip(1);
    d->avcLevel = c.U8();
    // The low 2 bits hold the length field size minus 1: 0b11 gives 4.
    d->lengthSize = uint8_t((c.U8() & 3) + 1);
    std::vector<std::vector<uint8_t>> sets;
    for (int kind = 0; kind < 2 && c.ok(); ++kind) {
        // The first count takes the low 5 bits of its byte and the second the whole byte, so the
        // first kind is stored first.
        const int count = kind == 0 ? (c.U8() & 31) : c.U8();
        for (int i = 0; i < count && c.ok(); ++i) {
            const uint16_t length = c.U16();
            // A set longer than the bytes left ends here with hasAvc still false and parameterSets
            // untouched.
            if (length > c.Left()) return kMp4Ok;  // incomplete: no sets
            sets.emplace_back(c.Here(), c.Here() + length);
            c.Skip(length);
        }
    }
    // Sets are kept only if every read succeeded; hasAvc is set either way once this point is
    // reached.
    if (c.ok()) d->parameterSets = std::move(sets);
    d->hasAvc = true;
    return kMp4Ok;
}

void ParseChild(uint32_t type, ByteCursor c, SampleDescription* d) {
    if (type == FourCc("esds")) {
        ParseEsds(c, d);
    } else if (type == FourCc("damr")) {
        // framesPerSample keeps its default unless its byte was present.
        c.Skip(5);
        d->amrModeSet = c.U16();
        c.Skip(1);
        const uint8_t frames = c.U8();
        if (c.ok()) d->framesPerSample = frames;
    } else if (type == FourCc("dqcp")) {
        c.Skip(5);
        const uint8_t frames = c.U8();
        if (c.ok()) d->framesPerSample = frames;
    } else if (type == FourCc("d263")) {
        c.Skip(5);
        d->h263Level = c.U8();
        d->h263Profile = c.U8();
    } else if (type == FourCc("avcC")) {
        ParseAvcConfig(c, d);
    } else if (type == FourCc("btrt")) {
        // btrt fields overwrite any read from esds, in the order the children appear.
        d->bufferSize = c.U32();
        d->maxBitRate = c.U32();
        d->avgBitRate = c.U32();
    }
}

// Child boxes inside an entry, each bounded by the entry.
void ParseChildren(ByteCursor c, SampleDescription* d) {
    // Each child's 32-bit size includes its 8-byte header; a size below 8 or past the entry stops
    // the walk and keeps what was parsed.
    while (c.Left() >= 8) {
        uint32_t size = c.U32();
        const uint32_t type = c.U32();
        if (size < 8 || size - 8 > c.Left()) return;
        size -= 8;
        ParseChild(type, ByteCursor(c.Here(), size), d);
        c.Skip(size);
    }
}

void ParseEntry(uint32_t format, ByteCursor c, SampleDescription* d) {
    d->format = format;
    // Six reserved bytes come before the data reference index in every entry.
    c.Skip(6);
    d->dataReference = c.U16();
    if (IsAudioEntry(format)) {
        const uint16_t version = c.U16();
        c.Skip(6);
        d->channels = c.U16();
        d->sampleSize = c.U16();
        c.Skip(4);
        // The rate is 16.16 fixed point and the shift keeps the integer part: 0xAC440000 gives
        // 44100.
        d->sampleRate = c.U32() >> 16;
        // Versions 1 and 2 carry 16 and 36 more bytes before the child boxes.
        if (version == 1) c.Skip(16);
        if (version == 2) c.Skip(36);
    } else if (IsVisualEntry(format)) {
        c.Skip(16);
        d->width = c.U16();
        d->height = c.U16();
        d->hResolution = c.U32();
        d->vResolution = c.U32();
        // Passes 4, 2 and 32 bytes of fields that are not kept, up to depth.
        c.Skip(4 + 2 + 32);
        d->depth = c.U16();
        c.Skip(2);
    } else {
        // Other formats keep their defaults apart from format and data reference; their children
        // are not parsed.
        return;
    }
    if (c.ok()) ParseChildren(c, d);
}

}  // namespace

int32_t ParseSampleDescriptions(Mp4File* f, Track* t, const Box& stsd) {
    std::vector<uint8_t> body;
    // The whole stsd body is read once, and every entry parses from memory.
    if (!f->file->ReadBody(stsd, kMaxDescriptionBox, &body)) return kMp4ReadFailed;
    ByteCursor c(body);
    c.Skip(4);
    const uint32_t count = c.U32();
    // Each entry takes at least its 8-byte header: the box bounds the count.
    if (!c.ok() || count == 0 || count > kMaxTableEntries || count > c.Left() / 8) {
        return kMp4BadMovie;
    }
    t->descriptions.clear();
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t size = c.U32();
        const uint32_t format = c.U32();
        // An entry claiming more than the bytes left makes the table bad; entries already added
        // stay in descriptions.
        if (!c.ok() || size < 8 || size - 8 > c.Left()) return kMp4BadMovie;
        t->descriptions.emplace_back();
        // Each entry parses in a cursor limited to its own size - 8 bytes, so its children cannot
        // read into the next entry.
        ParseEntry(format, ByteCursor(c.Here(), size - 8), &t->descriptions.back());
        c.Skip(size - 8);
    }
    DeriveType(t);
    return kMp4Ok;
}

void DeriveType(Track* t) {
    // Each recognised format overwrites the type, so the last one decides; unknown formats leave
    // the earlier choice in place.
    t->type = kMp4TypeNone;
    for (const auto& d : t->descriptions) {
        switch (d.format) {
            case FourCc("mp4v"):
                t->type = kMp4TypeMpeg4Visual;
                break;
            case FourCc("s263"):
            case FourCc("h263"):
                t->type = kMp4TypeH263;
                break;
            case FourCc("avc1"):
                t->type = kMp4TypeH264;
                break;
            case FourCc("mjpa"):
                t->type = kMp4TypeMjpegA;
                break;
            case FourCc("mjpb"):
                t->type = kMp4TypeMjpegB;
                break;
            case FourCc("samr"):
                t->type = kMp4TypeAmrNb;
                break;
            case FourCc("sawb"):
                t->type = kMp4TypeAmrWb;
                break;
            case FourCc("sawp"):
                t->type = kMp4TypeAmrWbPlus;
                break;
            case FourCc("sqcp"):
                t->type = kMp4TypeQcelp;
                break;
            case FourCc("alaw"):
                t->type = kMp4TypeAlaw;
                break;
            case FourCc("ulaw"):
                t->type = kMp4TypeUlaw;
                break;
            case 0x6D730002u:
                t->type = kMp4TypeAdpcm;
                break;
            case FourCc("twos"):
                t->type = kMp4TypePcmBig;
                break;
            case FourCc("sowt"):
                t->type = kMp4TypePcmLittle;
                break;
            case FourCc("mp4a"):
                // mp4a is told apart by the esds object type, and any other value sets none even
                // over an earlier entry's type.
                t->type = d.objectType == 0x40   ? kMp4TypeAac
                          : d.objectType == 0xE1 ? kMp4TypeQcelp
                                                 : kMp4TypeNone;
                break;
            default:
                break;
        }
    }
}

}  // namespace plavex::media::mp4
