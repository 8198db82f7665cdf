// MD5 digests of decoded pictures (RFC 1321), for comparison with reference
// decoders' per-picture checksums.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace h264tool {

class Md5 {
public:
    Md5();
    void Update(const uint8_t* data, size_t length);
    // Lower-case hexadecimal digest; the object is finished afterwards.
    std::string HexDigest();

private:
    void Block(const uint8_t* block);
    uint32_t state_[4];
    uint64_t length_ = 0;
    uint8_t buffer_[64];
    size_t buffered_ = 0;
};

}  // namespace h264tool
