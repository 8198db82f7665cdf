// Cutters of complete video frames out of accumulated elementary-stream
// bytes, one per video type.
#pragma once

#include <cstdint>
#include <memory>

namespace plavex {

struct ParsedFrame {
    int32_t firstFlag = 0;
    int32_t consumed = 0;            // bytes the caller may drop from the front
    const uint8_t* frame = nullptr;  // valid until the next Parse
    int32_t frameLength = 0;         // 0: no frame this time
    int32_t keyFrame = 0;
    // The frame was cut at a length limit inside a unit that the next frame
    // continues; otherwise it ends where the next one begins.
    bool cut = false;
};

class CStreamParser {
public:
    virtual ~CStreamParser() = default;
    virtual int32_t Open() = 0;
    virtual int32_t Close() = 0;
    // Looks at data[0..length). Non-zero: no further frame can be cut now.
    // Between calls that return non-zero the caller keeps the bytes and
    // only appends, so a parser may resume its scan where it stopped.
    virtual int32_t Parse(const uint8_t* data, int32_t length, ParsedFrame* out,
                          int32_t recording) = 0;
    // The caller dropped or moved its bytes: forget any resumable scan.
    virtual void Rescan() {}
};

// The parser of a QX_PLAYER_VideoType (3, 4, 5, 6); NULL for other types.
std::unique_ptr<CStreamParser> MakeStreamParser(int32_t videoType);

// MPEG-4: nothing is cut; the input is consumed so that the cutting loop ends.
class CNullStreamParser : public CStreamParser {
public:
    int32_t Open() override { return 0; }
    int32_t Close() override { return 0; }
    int32_t Parse(const uint8_t* data, int32_t length, ParsedFrame* out,
                  int32_t recording) override;
};

// Raw pictures: each input is one key frame.
class CPassStreamParser : public CStreamParser {
public:
    int32_t Open() override { return 0; }
    int32_t Close() override { return 0; }
    int32_t Parse(const uint8_t* data, int32_t length, ParsedFrame* out,
                  int32_t recording) override;
};

}  // namespace plavex
