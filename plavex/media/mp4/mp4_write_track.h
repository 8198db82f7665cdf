// A track being written: its description, the sample tables collected so
// far and the runs still open (time-to-sample deltas, the current chunk,
// the audio frames of an unfinished sample).
#pragma once

#include <cstdint>
#include <vector>

#include "mp4/mp4_write_table.h"

namespace plavex::media::mp4 {

struct WriteTrack {
    uint32_t id = 0;
    uint32_t type = 0;
    bool video = false;
    uint32_t timescale = 0;
    uint16_t width = 0, height = 0;
    uint16_t amrModeSet = 0x81FF;
    uint8_t framesPerSample = 1;
    // H.264: the first sequence and picture parameter sets met in the samples.
    std::vector<uint8_t> sps, pps;
    // Tables: flushed at 2,024 bytes for "stts", 2,016 for "stsc" and
    // 2,036 for the tables of 4-byte entries.
    WriteTable stts{2, 2024}, stss{1, 2036}, stsc{3, 2016}, stsz{1, 2036}, stco{1, 2036};
    uint32_t runCount = 0, runDelta = 0;  // the "stts" entry still growing
    uint32_t chunkSamples = 0;            // samples in the open chunk
    uint32_t lastPerChunk = 0;            // samples per chunk of the last "stsc" entry
    bool allSync = true;
    uint64_t duration = 0;  // track units
    uint64_t bytes = 0;
    uint32_t largest = 0;
    std::vector<uint8_t> pending;  // audio frames of the unfinished sample
    uint32_t framesPending = 0;
};

}  // namespace plavex::media::mp4
