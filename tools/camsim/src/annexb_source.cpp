/*
 * Loads an Annex-B H.264 file, splits it at its start codes into NAL units, and cuts each unit
 * into chunks of at most maxPayload bytes. The last chunk of a slice unit is marked as ending a
 * picture. Next cycles through the chunks without end and stamps each chunk with the number of
 * pictures ended so far times 90000 divided by the frame rate. The chunks sit behind a shared
 * pointer, so copies share them while each copy keeps its own position.
 */
#include "annexb_source.h"

#include "platform/file.h"

namespace camsim {

namespace {

// Offsets of the 00 00 01 start codes (a preceding 00 belongs to them).
std::vector<size_t> StartCodes(const std::vector<uint8_t>& data) {
    std::vector<size_t> starts;
    for (size_t i = 0; i + 3 <= data.size(); ++i) {
        if (data[i] == 0 && data[i + 1] == 0 && data[i + 2] == 1) {
            // A zero before 00 00 01 makes a four-byte start code, and the unit then begins at
            // that zero.
            starts.push_back(i > 0 && data[i - 1] == 0 ? i - 1 : i);
            // Moves past the 00 01, so the loop's increment resumes after the start code.
            i += 2;
        }
    }
    return starts;
}

bool IsSlice(uint8_t header) {
    uint8_t type = header & 0x1F;
    return type == 1 || type == 5;
}

}  // namespace

bool AnnexBSource::Load(const std::string& path, size_t maxPayload) {
    std::vector<uint8_t> data;
    if (maxPayload == 0 || !plat::ReadWholeFile(path, &data)) return false;
    auto chunks = std::make_shared<std::vector<Chunk>>();
    std::vector<size_t> starts = StartCodes(data);
    for (size_t n = 0; n < starts.size(); ++n) {
        size_t begin = starts[n];
        size_t end = n + 1 < starts.size() ? starts[n + 1] : data.size();
        // For 00 00 00 01 65 the unit begins at offset 0 and data[2] is 0, so the code is 4 bytes
        // and the header is 0x65, which is type 5.
        size_t code = data[begin + 2] == 1 ? 3 : 4;
        // A unit holding only its start code has no header byte and counts as no slice.
        bool slice = begin + code < end && IsSlice(data[begin + code]);
        for (size_t at = begin; at < end; at += maxPayload) {
            Chunk chunk;
            size_t stop = std::min(end, at + maxPayload);
            chunk.bytes.assign(data.begin() + long(at), data.begin() + long(stop));
            // Only the chunk that reaches the unit's end marks the picture end.
            chunk.endsPicture = slice && stop == end;
            chunks->push_back(std::move(chunk));
        }
    }
    chunks_ = std::move(chunks);
    next_ = 0;
    pictures_ = 0;
    // False when the file holds no start code.
    return !chunks_->empty();
}

const std::vector<uint8_t>& AnnexBSource::Next(uint32_t frameRate, uint32_t* timeStamp,
                                               bool* endsPicture) {
    // Requires a successful Load, so the chunk list is not empty.
    const Chunk& chunk = (*chunks_)[next_];
    next_ = (next_ + 1) % chunks_->size();
    *timeStamp = pictures_ * (90000u / (frameRate ? frameRate : 25));
    if (chunk.endsPicture) ++pictures_;
    if (endsPicture != nullptr) *endsPicture = chunk.endsPicture;
    return chunk.bytes;
}

}  // namespace camsim
