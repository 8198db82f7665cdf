/*
 * Builds the little-endian byte images of the upload: 64-byte command records carrying their
 * length and command in the first two words and the three AlgoWords at offsets 32, 36 and 40; a
 * file packet with a 32-byte header before the file's bytes; and the 12-byte flags file.
 * AlgoWordsOf packs a page's choice into those words, and DecodeAlgoEnable reads one choice back
 * out of stored flags bytes.
 */
#include "upload/algo_records.h"

#include <cstring>

#include "platform/file.h"
#include "platform/file_stream.h"

namespace panoctl {
namespace {

// Bit set in the flags word for flag i of a choice; DecodeAlgoEnable tests the same table for
// indexes 4-11.
const uint32_t kFlagBits[8] = {0x200, 0x400, 0x800, 0x1000, 0x4000, 0x8000, 0x10000, 0x20000};

void PutWord(uint8_t* at, uint32_t w) {
    for (int i = 0; i < 4; ++i) at[i] = uint8_t(w >> (8 * i));
}

uint32_t GetWord(const uint8_t* at) {
    return uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24;
}

// Zero-initialized, so bytes 8-31 and 44-63 stay zero.
AlgoRecord Record(uint32_t command, const AlgoWords& words) {
    AlgoRecord r{};
    PutWord(&r[0], kAlgoRecordBytes);
    PutWord(&r[4], command);
    PutWord(&r[32], words.mask);
    PutWord(&r[36], words.value);
    PutWord(&r[40], words.flags);
    return r;
}

}  // namespace

AlgoWords AlgoWordsOf(const AlgoChoice& choice) {
    AlgoWords w{0, uint32_t(choice.value), 0};
    // Switch i sets bit i of mask: enables {1,0,1} give mask 5.
    for (int i = 0; i < 3; ++i) w.mask |= choice.enable[i] != 0 ? 1u << i : 0u;
    for (int i = 0; i < 8; ++i) w.flags |= choice.flag[i] != 0 ? kFlagBits[i] : 0u;
    return w;
}

AlgoRecord MakeAnnounceRecord() {
    return Record(kAlgoAnnounce, {7, 0, 0});
}

AlgoRecord MakeEnableRecord(const AlgoWords& words) {
    return Record(kAlgoEnable, words);
}

std::vector<uint8_t> MakeFilePacket(const uint8_t* file, size_t length) {
    if (length > kAlgoMaxFileBytes) length = kAlgoMaxFileBytes;
    std::vector<uint8_t> packet(kAlgoPacketHeader + length, 0);
    // The length word counts the header too: a 100-byte file gives 132.
    PutWord(&packet[0], uint32_t(packet.size()));
    PutWord(&packet[4], kAlgoFilePacket);
    if (length > 0) std::memcpy(&packet[kAlgoPacketHeader], file, length);
    return packet;
}

bool ReadFilePacket(const std::string& path, std::vector<uint8_t>* packet) {
    plat::FileStream file;
    if (!file.Open(plat::NativePath(path), plat::FileStream::Mode::kRead)) return false;
    std::vector<uint8_t> bytes(kAlgoMaxFileBytes);
    const size_t got = file.Read(bytes.data(), bytes.size());
    if (got == 0) return false;
    *packet = MakeFilePacket(bytes.data(), got);
    return true;
}

std::array<uint8_t, 12> EncodeFlagsFile(const AlgoWords& words) {
    std::array<uint8_t, 12> bytes{};
    PutWord(&bytes[0], words.mask);
    PutWord(&bytes[4], words.value);
    PutWord(&bytes[8], words.flags);
    return bytes;
}

int32_t DecodeAlgoEnable(const uint8_t* bytes, size_t length, int32_t index) {
    if (bytes == nullptr || length == 0) return 0;
    uint8_t words[12] = {};
    // Copies at most 12 bytes into a zeroed buffer, so a 4-byte read leaves the value and flags
    // words zero.
    std::memcpy(words, bytes, length < sizeof words ? length : sizeof words);
    if (index >= 0 && index <= 2) return (GetWord(words) >> index) & 1u;
    if (index == 3) return int32_t(GetWord(words + 4));
    if (index >= 4 && index <= 11) return (GetWord(words + 8) & kFlagBits[index - 4]) != 0 ? 1 : 0;
    return 0;
}

int32_t ReadAlgoEnable(const std::string& path, int32_t index) {
    plat::FileStream file;
    if (!file.Open(plat::NativePath(path), plat::FileStream::Mode::kRead)) return 0;
    uint8_t bytes[12];
    const size_t got = file.Read(bytes, sizeof bytes);
    return DecodeAlgoEnable(bytes, got, index);
}

}  // namespace panoctl
