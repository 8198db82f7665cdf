/*
 * Reads an ASF file in memory-bounded steps. Open parses the header object's children for packet
 * size, preroll, streams and bit rates, then finds the data object's packets: by arithmetic when
 * they share one size, or by walking each packet's own length field. It also keeps the first
 * simple index after the data. Next reads packets in order, splits each into payloads, rebuilds
 * the objects of selected streams from their fragments and queues finished samples, with times
 * taken less preroll_ and scaled by 10,000. Seek binary-searches packet send times, may walk back
 * to a packet where a key frame starts, and drops partial objects and queued samples.
 */
#include "asf/asf_parser.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace plavex::media::asf {
namespace {

using Guid = std::array<uint8_t, 16>;

// "75B22630-668E-11CF-A6D9-00AA0062CE6C" as stored: the first three fields
// little-endian, the rest as written.
Guid MakeGuid(const char* text) {
    // Collects up to 32 hex digits, skipping dashes. Lowercasing via | 0x20 maps letters to
    // 10..15.
    uint8_t raw[16] = {};
    int n = 0;
    for (const char* p = text; *p != 0 && n < 32; ++p) {
        if (*p == '-') continue;
        const int v = *p <= '9' ? *p - '0' : (*p | 0x20) - 'a' + 10;
        raw[n / 2] = uint8_t(raw[n / 2] << 4 | v);
        ++n;
    }
    // The first three fields are byte-reversed, so 75 B2 26 30 is stored as 30 26 B2 75.
    return Guid{raw[3], raw[2], raw[1],  raw[0],  raw[5],  raw[4],  raw[7],  raw[6],
                raw[8], raw[9], raw[10], raw[11], raw[12], raw[13], raw[14], raw[15]};
}

const Guid kHeader = MakeGuid("75B22630-668E-11CF-A6D9-00AA0062CE6C");
const Guid kData = MakeGuid("75B22636-668E-11CF-A6D9-00AA0062CE6C");
const Guid kFileProperties = MakeGuid("8CABDCA1-A947-11CF-8EE4-00C00C205365");
const Guid kStreamProperties = MakeGuid("B7DC0791-A9B7-11CF-8EE6-00C00C205365");
const Guid kHeaderExtension = MakeGuid("5FBF03B5-A92E-11CF-8EE3-00C00C205365");
const Guid kExtendedStream = MakeGuid("14E6A5CB-C672-4332-8399-A96952065B5A");
const Guid kBitrates = MakeGuid("7BF875CE-468D-11D1-8D82-006097C9A2B2");
const Guid kAudioMedia = MakeGuid("F8699E40-5B4D-11CF-A8FD-00805F5C442B");
const Guid kVideoMedia = MakeGuid("BC19EFC0-5B4D-11CF-A8FD-00805F5C442B");
const Guid kSimpleIndex = MakeGuid("33000890-E5B1-11CF-89F4-00A0C90349CB");

// 16 << 20 = 16,777,216 bytes is the largest simple index body read into memory.
constexpr size_t kMaxIndexBytes = 16u << 20;
// Packets of their own length kept track of (hours of any real stream).
constexpr size_t kMaxPackets = 16u << 20;

// A header object larger than this makes Open fail.
constexpr size_t kMaxHeader = 16u << 20;

// Little-endian reads bounded by their buffer; past the end they yield 0
// and clear ok.
class LeCursor {
public:
    LeCursor(const uint8_t* data, size_t size) : data_(data), size_(size) {}
    // Assembles from the last byte down, so bytes 34 12 read as 0x1234. Once ok is false, every
    // later read yields 0, so a run of reads needs one ok check at its end.
    uint64_t Read(int bytes) {
        if (!ok || size_t(bytes) > size_ - at_) {
            ok = false;
            return 0;
        }
        uint64_t v = 0;
        for (int i = bytes - 1; i >= 0; --i) v = v << 8 | data_[at_ + i];
        at_ += size_t(bytes);
        return v;
    }
    // The packet's variable fields: 0 none, 1 byte, 2 word, 3 dword.
    uint32_t Var(int type) { return uint32_t(Read(type == 3 ? 4 : type)); }
    Guid ReadGuid() {
        Guid g{};
        if (size_ - at_ < 16 || !ok) {
            ok = false;
            return g;
        }
        std::memcpy(g.data(), data_ + at_, 16);
        at_ += 16;
        return g;
    }
    // n is compared with the remaining bytes before it is narrowed to size_t.
    void Skip(uint64_t n) {
        if (!ok || n > size_ - at_) {
            ok = false;
            return;
        }
        at_ += size_t(n);
    }
    const uint8_t* Here() const { return data_ + at_; }
    size_t Left() const { return size_ - at_; }
    size_t At() const { return at_; }
    bool ok = true;

private:
    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

// Child objects (GUID, 64-bit size) inside a body, each bounded by it.
template <typename Visit>
void ForEachObject(const uint8_t* data, size_t size, Visit visit) {
    // Each child has a 24-byte head of GUID and size, and the size counts the head, so a size of
    // 104 gives visit an 80-byte body. The walk ends at the first child that is under 24 bytes or
    // runs past the body.
    LeCursor c(data, size);
    while (c.ok && c.Left() >= 24) {
        const Guid guid = c.ReadGuid();
        const uint64_t objectSize = c.Read(8);
        // The size is checked to be at least 24 before the subtraction, so it cannot wrap.
        if (objectSize < 24 || objectSize - 24 > c.Left()) return;
        visit(guid, c.Here(), size_t(objectSize - 24));
        c.Skip(objectSize - 24);
    }
}

// The packet parsing information up to the send time.
constexpr size_t kPacketHeadBytes = 32;

struct PacketHead {
    bool ok = false;
    uint32_t length = 0;  // 0: not given
    size_t headerBytes = 0;
    uint64_t sent = 0;  // ms
};

// If flag 0x80 is set, its low nibble gives the error-correction bytes to skip, and the real flags
// byte follows. Flag bits 5..6, 1..2 and 3..4 give the width types of packet length, sequence and
// padding. Flags 0x40, for example, give a 2-byte length. The property byte and the 2-byte
// duration are skipped.
PacketHead ReadPacketHead(const uint8_t* data, size_t size) {
    PacketHead h;
    LeCursor c(data, size);
    uint8_t flags = uint8_t(c.Read(1));
    if (flags & 0x80) {
        c.Skip(flags & 0x0F);
        flags = uint8_t(c.Read(1));
    }
    c.Skip(1);
    h.length = c.Var((flags >> 5) & 3);
    c.Var((flags >> 1) & 3);
    c.Var((flags >> 3) & 3);
    h.sent = c.Read(4);
    c.Skip(2);
    h.headerBytes = c.At();
    // ok is false when the buffer ends before the send time and duration.
    h.ok = c.ok;
    return h;
}

}  // namespace

bool AsfParser::Open(const std::string& path) {
    if (!file_.Open(path, plat::FileStream::Mode::kRead)) return false;
    fileSize_ = file_.Size();
    // An empty file, or one whose header does not parse, does not open.
    return fileSize_ > 0 && ParseHeader(fileSize_);
}

// The header head is a 16-byte GUID, an 8-byte size and 6 bytes not used here. The whole header
// body is read into memory, up to kMaxHeader.
bool AsfParser::ParseHeader(int64_t end) {
    uint8_t head[30];
    if (end < 30 || file_.Read(head, 30) != 30) return false;
    LeCursor c(head, 30);
    if (c.ReadGuid() != kHeader) return false;
    const uint64_t size = c.Read(8);
    if (size < 30 || size > uint64_t(end) || size > kMaxHeader) return false;
    std::vector<uint8_t> body(size_t(size - 30));
    if (!body.empty() && file_.Read(body.data(), body.size()) != body.size()) return false;
    bool ok = true;
    ForEachObject(body.data(), body.size(), [&](const Guid& g, const uint8_t* p, size_t n) {
        // Only a bad file properties object makes a child fail, and one failure rejects the file.
        ok = ok && ParseHeaderObject(g, std::vector<uint8_t>(p, p + n));
    });
    if (!ok || !haveProperties_) return false;
    // The data object follows the header; its packets are of one size.
    uint8_t data[50];
    const int64_t at = int64_t(size);
    if (end - at < 50 || !file_.Seek(at, plat::SeekFrom::kBegin) || file_.Read(data, 50) != 50) {
        return false;
    }
    LeCursor d(data, 50);
    if (d.ReadGuid() != kData) return false;
    uint64_t dataSize = d.Read(8);
    d.Skip(16);
    const uint64_t packets = d.Read(8);
    // A size that is too small or runs past the file is replaced by the rest of the file, so a
    // truncated file still plays.
    if (dataSize < 50 || dataSize > uint64_t(end - at)) dataSize = uint64_t(end - at);
    packetsAt_ = at + 50;
    if (packetSize_ != 0) {
        // Fixed packets are counted by what fits: 10,000 data bytes with 3,200-byte packets give
        // 3, even if 5 are claimed.
        packetCount_ = std::min<uint64_t>(packets, (dataSize - 50) / packetSize_);
        if (packets == 0) packetCount_ = (dataSize - 50) / packetSize_;  // still being written
    } else {
        FindPacketsOfTheirOwnLength(at + int64_t(dataSize), packets);
    }
    // The simple index, if any, lies after the data object.
    ParseTopLevelAfter(at + int64_t(dataSize), end);
    return true;
}

bool AsfParser::ParseHeaderObject(const Guid& guid, const std::vector<uint8_t>& body) {
    LeCursor c(body.data(), body.size());
    if (guid == kFileProperties) {
        // Skips file id, file size, creation date and packet count, then reads play duration,
        // skips send duration, and reads preroll, flags and the two packet sizes.
        c.Skip(16 + 8 + 8 + 8);
        const uint64_t play = c.Read(8);
        c.Skip(8);
        preroll_ = c.Read(8);
        c.Skip(4);
        const uint32_t minPacket = uint32_t(c.Read(4)), maxPacket = uint32_t(c.Read(4));
        // Packets over 1 MiB, and fixed packets under 16 bytes, reject the file.
        if (!c.ok || maxPacket > (1u << 20) || (minPacket == maxPacket && minPacket < 16)) {
            return false;
        }
        // Sizes that differ: each packet carries its own length.
        packetSize_ = minPacket == maxPacket ? minPacket : 0;
        haveProperties_ = true;
        // preroll_ is scaled to play duration's unit and saturates instead of wrapping. Play
        // 50,000,000 with preroll 3,000 leaves 20,000,000, and a larger preroll leaves 0.
        const uint64_t prerollUnits = preroll_ > UINT64_MAX / 10000 ? UINT64_MAX : preroll_ * 10000;
        duration_ = play > prerollUnits ? play - prerollUnits : 0;
    } else if (guid == kStreamProperties) {
        ParseStreamProperties(body);
    } else if (guid == kHeaderExtension) {
        ParseHeaderExtension(body);
    }
    return true;
}

// Stream properties: the media type and its format block, used only when
// the type is known and the block is long enough for it.
void AsfParser::ParseStreamProperties(const std::vector<uint8_t>& body) {
    LeCursor c(body.data(), body.size());
    const Guid type = c.ReadGuid();
    c.Skip(16 + 8);
    const uint32_t typeLength = uint32_t(c.Read(4));
    c.Skip(4);
    const uint8_t number = uint8_t(c.Read(2) & 0x7F);
    c.Skip(4);
    if (!c.ok || typeLength > c.Left() || number == 0) return;
    LeCursor t(c.Here(), typeLength);
    AsfStream s;
    s.number = number;
    if (type == kAudioMedia && typeLength >= 16) {
        s.audio = true;
        s.formatTag = uint16_t(t.Read(2));
        s.channels = uint16_t(t.Read(2));
        s.sampleRate = uint32_t(t.Read(4));
        s.avgBytesPerSecond = uint32_t(t.Read(4));
        s.blockAlign = uint16_t(t.Read(2));
        s.bitsPerSample = uint16_t(t.Read(2));
        s.bitRate = s.avgBytesPerSecond * 8;
        // Emit uses this per-stream byte rate to give audio samples a duration.
        bytesPerSecond_[number] = s.avgBytesPerSecond;
    } else if (type == kVideoMedia && typeLength >= 11 + 40) {
        t.Skip(9);
        const uint32_t formatSize = uint32_t(t.Read(2));
        if (formatSize < 40 || formatSize > t.Left()) return;
        t.Skip(4);
        s.video = true;
        s.width = uint32_t(t.Read(4));
        s.height = uint32_t(t.Read(4));
        t.Skip(2);
        s.bitCount = uint32_t(t.Read(2));
        s.compression = uint32_t(t.Read(4));
    } else {
        return;
    }
    streams_.push_back(s);
}

// The body is 18 bytes of reserved fields, then a 4-byte size and the child objects it bounds.
void AsfParser::ParseHeaderExtension(const std::vector<uint8_t>& body) {
    if (body.size() < 22) return;
    LeCursor c(body.data(), body.size());
    c.Skip(18);
    const uint32_t size = uint32_t(c.Read(4));
    if (size > c.Left()) return;
    ForEachObject(c.Here(), size, [&](const Guid& g, const uint8_t* p, size_t n) {
        LeCursor e(p, n);
        if (g == kExtendedStream && n >= 64) {
            e.Skip(16);
            const uint32_t bitRate = uint32_t(e.Read(4));
            e.Skip(24);
            const uint8_t number = uint8_t(e.Read(2) & 0x7F);
            e.Skip(2);
            const uint64_t perFrame = e.Read(8);
            // Only streams already added by an earlier stream properties object are updated.
            for (auto& s : streams_) {
                if (s.number != number) continue;
                s.avgTimePerFrame = perFrame;
                // A zero bit rate keeps the rate derived from the audio format.
                if (bitRate != 0) s.bitRate = bitRate;
            }
        }
    });
}

// Fixed packets start at packetsAt_ + index × size, so with a start of 1,000 and 3,200-byte
// packets, packet 2 is at 7,400. Walked packets use packetStarts_, whose extra last entry gives
// the end of the final packet.
bool AsfParser::PacketExtent(uint64_t index, int64_t* at, uint32_t* length) const {
    if (index >= packetCount_) return false;
    if (packetSize_ != 0) {
        *at = packetsAt_ + int64_t(index) * int64_t(packetSize_);
        *length = packetSize_;
    } else {
        *at = packetStarts_[size_t(index)];
        *length = uint32_t(packetStarts_[size_t(index) + 1] - *at);
    }
    return true;
}

bool AsfParser::LoadPacket(uint64_t index, std::vector<uint8_t>* packet) {
    int64_t at = 0;
    uint32_t length = 0;
    // Fails past the last packet or on a short read.
    if (!PacketExtent(index, &at, &length)) return false;
    packet->resize(length);
    return file_.Seek(at, plat::SeekFrom::kBegin) && file_.Read(packet->data(), length) == length;
}

// Packets of their own length lie back to back: one walk over their
// headers finds where each starts. A packet without a length field, or one
// reaching past the data object, ends the walk.
void AsfParser::FindPacketsOfTheirOwnLength(int64_t dataEnd, uint64_t claimed) {
    packetStarts_.clear();
    int64_t at = packetsAt_;
    // Stops at the data end, at kMaxPackets, or at the claimed count when one is given.
    while (at < dataEnd && packetStarts_.size() < kMaxPackets &&
           (claimed == 0 || packetStarts_.size() < claimed)) {
        uint8_t head[kPacketHeadBytes] = {};
        // Reads at most 32 bytes, and fewer near the end of the data.
        const size_t n = size_t(std::min<int64_t>(sizeof(head), dataEnd - at));
        if (!file_.Seek(at, plat::SeekFrom::kBegin) || file_.Read(head, n) != n) break;
        const PacketHead h = ReadPacketHead(head, n);
        // A length must cover the packet's own parsing information and fit before dataEnd.
        if (!h.ok || h.length < h.headerBytes || h.length > dataEnd - at) break;
        packetStarts_.push_back(at);
        at += h.length;
    }
    packetCount_ = packetStarts_.size();
    // The sentinel is pushed after packetCount_ is fixed, so it is never counted as a packet.
    packetStarts_.push_back(at);
}

// Top-level objects after the data object: the first simple index is kept.
void AsfParser::ParseTopLevelAfter(int64_t at, int64_t end) {
    // Continues past objects that are not a usable index, until one fills indexPackets_ or fewer
    // than 24 bytes are left.
    while (end - at >= 24 && indexPackets_.empty()) {
        uint8_t head[24];
        if (!file_.Seek(at, plat::SeekFrom::kBegin) || file_.Read(head, 24) != 24) return;
        LeCursor c(head, 24);
        const Guid guid = c.ReadGuid();
        const uint64_t size = c.Read(8);
        if (size < 24 || size > uint64_t(end - at)) return;
        // Index bodies over kMaxIndexBytes are stepped over without being read.
        if (guid == kSimpleIndex && size - 24 <= kMaxIndexBytes) {
            std::vector<uint8_t> body(size_t(size - 24));
            if (file_.Read(body.data(), body.size()) != body.size()) return;
            ParseSimpleIndex(body);
        }
        at += int64_t(size);
    }
}

// The body holds a 16-byte file id, an 8-byte interval, a 4-byte maximum, a 4-byte entry count,
// then 6-byte entries of a packet number and a count.
void AsfParser::ParseSimpleIndex(const std::vector<uint8_t>& body) {
    LeCursor c(body.data(), body.size());
    c.Skip(16);  // file id
    const uint64_t interval = c.Read(8);
    c.Skip(4);  // largest packet count of an entry
    const uint32_t count = uint32_t(c.Read(4));
    // Every entry takes 6 bytes of the object.
    if (!c.ok || interval == 0 || count == 0 || count > c.Left() / 6) return;
    indexPackets_.resize(count);
    for (auto& packet : indexPackets_) {
        packet = uint32_t(c.Read(4));
        c.Skip(2);
    }
    // The interval is set only when entries exist; IndexedPacket checks for entries before
    // dividing by it.
    indexInterval_ = interval;
}

bool AsfParser::ReadPacket() {
    if (nextPacket_ >= packetCount_) return false;
    std::vector<uint8_t> packet;
    // nextPacket_ moves on even when the load fails.
    if (!LoadPacket(nextPacket_++, &packet)) return false;
    ParsePacket(packet, [&](const Payload& payload) { TakePayload(payload); });
    return true;
}

// Packet parsing information, then each payload to visit, every length
// bounded by the packet.
template <typename Visit>
void AsfParser::ParsePacket(const std::vector<uint8_t>& p, Visit visit) {
    // The parsing information is read as in ReadPacketHead. The property byte gives the width
    // types of the media object number (bits 4..5), the offset (2..3) and the replicated data
    // length (0..1).
    LeCursor c(p.data(), p.size());
    uint8_t flags = uint8_t(c.Read(1));
    if (flags & 0x80) {
        c.Skip(flags & 0x0F);
        flags = uint8_t(c.Read(1));
    }
    const uint8_t property = uint8_t(c.Read(1));
    const uint32_t packetLength = c.Var((flags >> 5) & 3);
    c.Var((flags >> 1) & 3);  // sequence
    const uint32_t padding = c.Var((flags >> 3) & 3);
    c.Skip(4 + 2);  // send time, duration
    size_t end = p.size();
    // A packet length smaller than the buffer shortens it, and the padding is then cut from the
    // end.
    if (packetLength != 0 && packetLength < end) end = packetLength;
    if (!c.ok || c.At() > end || padding > end - c.At()) return;
    end -= padding;
    LeCursor body(c.Here(), end - c.At());
    // With several payloads, a flags byte gives the count (low 6 bits) and the width type of each
    // payload length (top 2). A single payload takes the rest of the body.
    const bool multiple = (flags & 1) != 0;
    int count = 1, lengthType = 0;
    if (multiple) {
        const uint8_t pf = uint8_t(body.Read(1));
        count = pf & 0x3F;
        lengthType = pf >> 6;
    }
    for (int i = 0; i < count && body.ok; ++i) {
        Payload pl{};
        pl.streamByte = uint8_t(body.Read(1));
        pl.object = body.Var((property >> 4) & 3);
        pl.offset = body.Var((property >> 2) & 3);
        pl.replicatedLength = body.Var(property & 3);
        if (!body.ok || pl.replicatedLength > body.Left()) return;
        // Payload pointers point into p, so visit must use them before ParsePacket returns.
        pl.replicated = body.Here();
        body.Skip(pl.replicatedLength);
        pl.length = multiple ? body.Var(lengthType) : uint32_t(body.Left());
        if (!body.ok || pl.length > body.Left()) return;
        pl.data = body.Here();
        visit(pl);
        body.Skip(pl.length);
    }
}

void AsfParser::TakePayload(const Payload& pl) {
    const uint8_t streamByte = pl.streamByte;
    const uint32_t object = pl.object, offset = pl.offset, length = pl.length;
    const uint32_t replicatedLength = pl.replicatedLength;
    const uint8_t* replicated = pl.replicated;
    const uint8_t* data = pl.data;
    const uint8_t stream = streamByte & 0x7F;
    // Payloads of streams that are not selected are dropped, and their partial state is left as it
    // was.
    if (!selected_[stream]) return;
    Partial& part = partials_[stream];
    if (replicatedLength == 1) {
        // Compressed payload: whole objects behind one-byte lengths, the
        // offset field holding the presentation time.
        LeCursor sub(data, length);
        while (sub.ok && sub.Left() > 0) {
            const uint32_t n = uint32_t(sub.Read(1));
            if (!sub.ok || n > sub.Left()) return;
            AsfSample s;
            s.stream = stream;
            s.key = (streamByte & 0x80) != 0;
            // Every subpayload of one compressed payload gets the same time.
            s.time = offset > preroll_ ? (offset - preroll_) * 10000 : 0;
            s.data.assign(sub.Here(), sub.Here() + n);
            Emit(std::move(s));
            sub.Skip(n);
        }
        return;
    }
    // Offset 0 starts a new object; its replicated data begins with the object size and the
    // presentation time, each 4 bytes.
    if (offset == 0) {
        part.active = false;
        if (replicatedLength < 8) return;
        LeCursor r(replicated, replicatedLength);
        const uint32_t size = uint32_t(r.Read(4));
        const uint32_t time = uint32_t(r.Read(4));
        if (size == 0 || size > kMaxObject) return;
        // The object grows with the bytes that arrive, never by its claim.
        part.data.clear();
        part.active = true;
        part.object = object;
        part.size = size;
        part.filled = 0;
        part.time = time > preroll_ ? (time - preroll_) * 10000ull : 0;
        part.key = (streamByte & 0x80) != 0;
    } else if (!part.active || part.object != object || part.filled != offset) {
        part.active = false;  // a fragment of an object whose start was lost
        return;
    }
    // A fragment larger than the room left in the declared size drops the object.
    if (length > part.size - part.filled) {
        part.active = false;
        return;
    }
    try {
        part.data.insert(part.data.end(), data, data + length);
    } catch (const std::bad_alloc&) {
        part.active = false;
        return;
    }
    part.filled += length;
    // An object of 5,000 bytes arriving as 3,000 at offset 0 and 2,000 at offset 3,000 is emitted
    // after the second fragment.
    if (part.filled == part.size) {
        AsfSample s;
        s.stream = stream;
        s.key = part.key;
        s.time = part.time;
        s.data = std::move(part.data);
        // The moved-from vector is cleared, so it starts empty for the next object.
        part.data.clear();
        part.active = false;
        Emit(std::move(s));
    }
}

// Audio objects last as long as their bytes play at the stream's rate.
void AsfParser::Emit(AsfSample&& sample) {
    // 4,000 bytes at 16,000 bytes per second give 2,500,000, clamped to 32 bits. Streams with no
    // byte rate, such as video, keep their duration.
    const uint32_t rate = bytesPerSecond_[sample.stream & 127];
    if (rate != 0) {
        sample.duration = uint32_t(
            std::min<uint64_t>(uint64_t(sample.data.size()) * 10000000u / rate, 0xFFFFFFFFu));
    }
    ready_.push_back(std::move(sample));
}

bool AsfParser::Next(AsfSample* out) {
    // Reads packets until one yields a sample. The guard ends the loop after packetCount_ + 1
    // packets that yielded nothing.
    for (uint64_t guard = 0; readyAt_ >= ready_.size(); ++guard) {
        ready_.clear();
        readyAt_ = 0;
        if (guard > packetCount_ || !ReadPacket()) return false;
    }
    *out = std::move(ready_[readyAt_++]);
    return true;
}

// Drops objects in progress and queued samples, so nothing from before a seek is emitted.
void AsfParser::ClearPartials() {
    for (auto& p : partials_) p = Partial();
    ready_.clear();
    readyAt_ = 0;
}

// Returns the first packet whose send time is at least ms: with send times 0, 500, 1,000 and 1,500
// and ms 700, it gives 2. A packet whose head cannot be parsed counts as late, and a failed read
// returns the current lower bound.
uint64_t AsfParser::FirstPacketSentAt(uint64_t ms) {
    // Send times grow from packet to packet.
    uint64_t low = 0, high = packetCount_;
    while (low < high) {
        const uint64_t mid = low + (high - low) / 2;
        uint8_t head[kPacketHeadBytes] = {};
        int64_t at = 0;
        uint32_t length = 0;
        if (!PacketExtent(mid, &at, &length)) return low;
        const size_t n = std::min<size_t>(sizeof(head), length);
        if (!file_.Seek(at, plat::SeekFrom::kBegin) || file_.Read(head, n) != n) return low;
        const PacketHead h = ReadPacketHead(head, n);
        if (h.ok && h.sent < ms) {
            low = mid + 1;
        } else {
            high = mid;
        }
    }
    return low;
}

// True when a payload of the stream starts a key-flagged object whose presentation time is at most
// ms plus preroll_.
bool AsfParser::StartsKeyFrame(const std::vector<uint8_t>& packet, uint8_t stream, uint64_t ms) {
    bool found = false;
    ParsePacket(packet, [&](const Payload& pl) {
        if ((pl.streamByte & 0x7F) != stream || (pl.streamByte & 0x80) == 0 || pl.offset != 0 ||
            pl.replicatedLength < 8) {
            return;
        }
        LeCursor r(pl.replicated, pl.replicatedLength);
        r.Skip(4);
        const uint64_t time = r.Read(4);
        if (time <= ms + preroll_) found = true;
    });
    return found;
}

uint64_t AsfParser::IndexedPacket(uint64_t time) const {
    if (indexPackets_.empty()) return 0;
    // Time 25,000,000 with preroll 3,000 gives 55,000,000; with interval 10,000,000 that is entry
    // 5, clamped to the last entry.
    const uint64_t entry =
        std::min<uint64_t>((time + preroll_ * 10000) / indexInterval_, indexPackets_.size() - 1);
    return indexPackets_[size_t(entry)];
}

// time is in the same unit as sample times, and ms is that time divided by 10,000. keyStream 0
// skips the key-frame walk. The walk stops at the first packet going back that starts a key frame,
// or at the indexed floor, and Seek returns true in every case.
bool AsfParser::Seek(uint64_t time, uint8_t keyStream) {
    const uint64_t ms = time / 10000;
    uint64_t start = FirstPacketSentAt(ms);
    if (keyStream != 0) {
        // Back to the packet where the last key frame at or before the time
        // starts. The simple index names, for each interval of presentation
        // time (preroll included), a packet where an earlier key frame
        // starts: the walk back need not pass it.
        const uint64_t floor = std::min(IndexedPacket(time), start);
        std::vector<uint8_t> packet;
        // The walk starts at the search result, clamped to the last packet.
        uint64_t k = std::min(start, packetCount_ == 0 ? 0 : packetCount_ - 1);
        for (; k > floor; --k) {
            if (LoadPacket(k, &packet) && StartsKeyFrame(packet, keyStream, ms)) break;
        }
        start = k;
    }
    ClearPartials();
    nextPacket_ = start;
    return true;
}

}  // namespace plavex::media::asf
