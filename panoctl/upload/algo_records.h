// The bytes of the algorithm-enable upload: the 64-byte command records, the
// file packet and the 12-byte flags file, all little-endian. Every byte that
// no field sets is zero, so nothing of this process's memory leaves it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace panoctl {

constexpr size_t kAlgoRecordBytes = 64;
constexpr size_t kAlgoPacketHeader = 32;
constexpr size_t kAlgoMaxFileBytes = 65504;
constexpr uint32_t kAlgoAnnounce = 0x1002;
constexpr uint32_t kAlgoEnable = 0x1000;
constexpr uint32_t kAlgoFilePacket = 0x4300;

// What the page chose: three enable switches, a value and eight flags
// (each switch or flag on when non-zero).
struct AlgoChoice {
    int32_t enable[3];
    int32_t value;
    int32_t flag[8];
};

// The three words the enable record and the flags file carry.
struct AlgoWords {
    uint32_t mask;
    uint32_t value;
    uint32_t flags;
};

AlgoWords AlgoWordsOf(const AlgoChoice& choice);

using AlgoRecord = std::array<uint8_t, kAlgoRecordBytes>;
AlgoRecord MakeAnnounceRecord();
AlgoRecord MakeEnableRecord(const AlgoWords& words);

// Header and the first bytes of the module file (at most 65,504 of them).
std::vector<uint8_t> MakeFilePacket(const uint8_t* file, size_t length);
// The packet of a module file; false when it cannot be read or is empty.
bool ReadFilePacket(const std::string& path, std::vector<uint8_t>* packet);

std::array<uint8_t, 12> EncodeFlagsFile(const AlgoWords& words);
// One stored choice back (index 0-2 switches, 3 the value, 4-11 the flags)
// from the bytes read of the flags file; a short read counts as zeros.
int32_t DecodeAlgoEnable(const uint8_t* bytes, size_t length, int32_t index);
// The same from the flags file itself: 0 when it cannot be read.
int32_t ReadAlgoEnable(const std::string& path, int32_t index);

}  // namespace panoctl
