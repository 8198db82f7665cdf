// Our own ASF parsing: the header objects (file and stream properties, the
// extended stream properties of the header extension), data packets of a
// fixed size or each of its own length, their payloads reassembled into
// media objects, and seeking through the simple index or, without one, by
// the packets' send times. Positions and sizes are 64-bit, and every
// length the file gives is checked against the object or packet holding it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/file_stream.h"

namespace plavex::media::asf {

struct AsfStream {
    uint8_t number = 0;
    bool video = false, audio = false;
    // Video: the bitmap header's fields; audio: the wave format's.
    uint32_t width = 0, height = 0, bitCount = 0, compression = 0;
    uint16_t formatTag = 0, channels = 0, blockAlign = 0, bitsPerSample = 0;
    uint32_t sampleRate = 0, avgBytesPerSecond = 0;
    uint32_t bitRate = 0;
    uint64_t avgTimePerFrame = 0;  // 100 ns, from the extended properties
};

// One whole media object of a stream.
struct AsfSample {
    uint8_t stream = 0;
    bool key = false;
    uint64_t time = 0;      // 100 ns, preroll removed
    uint32_t duration = 0;  // 100 ns; audio: from the stream's byte rate
    std::vector<uint8_t> data;
};

class AsfParser {
public:
    // Largest media object reassembled; larger claims are dropped.
    static constexpr uint32_t kMaxObject = 16u << 20;
    static constexpr int kMaxStreams = 128;

    // False when the file is not ASF or its header cannot be used.
    bool Open(const std::string& path);
    const std::vector<AsfStream>& Streams() const { return streams_; }
    uint64_t Duration() const { return duration_; }  // 100 ns
    void Select(uint8_t stream, bool on) { selected_[stream & 127] = on; }
    // The next complete object of a selected stream; false at the end.
    bool Next(AsfSample* out);
    // Continues with the packet where the last key frame of keyStream at or
    // before the time (100 ns) starts (keyStream 0: the packet sent at it).
    bool Seek(uint64_t time, uint8_t keyStream);
    // The packet the simple index names for a time (100 ns): a key frame at
    // or before the time starts there. 0 without an index.
    uint64_t IndexedPacket(uint64_t time) const;

private:
    struct Partial {
        uint32_t object = 0, size = 0, filled = 0;
        uint64_t time = 0;
        bool key = false, active = false;
        std::vector<uint8_t> data;
    };

    bool ParseHeader(int64_t end);
    bool ParseHeaderObject(const std::array<uint8_t, 16>& guid, const std::vector<uint8_t>& body);
    void ParseStreamProperties(const std::vector<uint8_t>& body);
    void ParseHeaderExtension(const std::vector<uint8_t>& body);
    struct Payload {
        uint8_t streamByte;
        uint32_t object, offset;
        const uint8_t* replicated;
        uint32_t replicatedLength;
        const uint8_t* data;
        uint32_t length;
    };
    bool ReadPacket();
    bool LoadPacket(uint64_t index, std::vector<uint8_t>* packet);
    // Where packet index lies and how long it is.
    bool PacketExtent(uint64_t index, int64_t* at, uint32_t* length) const;
    void FindPacketsOfTheirOwnLength(int64_t dataEnd, uint64_t claimed);
    void ParseTopLevelAfter(int64_t at, int64_t end);
    void ParseSimpleIndex(const std::vector<uint8_t>& body);
    void Emit(AsfSample&& sample);
    uint64_t FirstPacketSentAt(uint64_t ms);
    bool StartsKeyFrame(const std::vector<uint8_t>& packet, uint8_t stream, uint64_t ms);
    template <typename Visit>
    void ParsePacket(const std::vector<uint8_t>& p, Visit visit);
    void TakePayload(const Payload& payload);
    void ClearPartials();

    plat::FileStream file_;
    int64_t fileSize_ = 0;
    std::vector<AsfStream> streams_;
    uint64_t duration_ = 0, preroll_ = 0;  // 100 ns, ms
    bool haveProperties_ = false;
    uint32_t packetSize_ = 0;            // 0: each packet gives its own length
    std::vector<int64_t> packetStarts_;  // packets of their own length, and the end
    // The simple index: the packet to start from for each interval of
    // presentation time (preroll included).
    uint64_t indexInterval_ = 0;
    std::vector<uint32_t> indexPackets_;
    uint32_t bytesPerSecond_[128] = {};
    int64_t packetsAt_ = 0;
    uint64_t packetCount_ = 0, nextPacket_ = 0;
    bool selected_[128] = {};
    Partial partials_[128];
    std::vector<AsfSample> ready_;
    size_t readyAt_ = 0;
};

}  // namespace plavex::media::asf
