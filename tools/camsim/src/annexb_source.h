// The video the camera streams: an Annex-B H.264 file cut into payloads of
// at most a given size, each NAL unit with its start code, in a loop.
// Copies share the payloads and each has a position of its own: a stream
// reads its own copy, so that it starts, as a camera's stream does, with
// the parameter sets and a key picture and sees every picture after them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace camsim {

class AnnexBSource {
public:
    bool Load(const std::string& path, size_t maxPayload);
    bool Empty() const { return !chunks_ || chunks_->empty(); }
    // The next payload and its 90 kHz time stamp; endsPicture (when given)
    // tells whether it is the last payload of a picture.
    const std::vector<uint8_t>& Next(uint32_t frameRate, uint32_t* timeStamp,
                                     bool* endsPicture = nullptr);

private:
    struct Chunk {
        std::vector<uint8_t> bytes;
        bool endsPicture = false;
    };
    std::shared_ptr<const std::vector<Chunk>> chunks_;
    size_t next_ = 0;
    uint32_t pictures_ = 0;
};

}  // namespace camsim
