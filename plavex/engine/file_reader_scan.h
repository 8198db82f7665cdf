// The raw H.264 sequence-parameter-set search, over any byte source.
#pragma once

#include <cstdint>
#include <cstring>

namespace plavex {

template <class ReadAt>
int64_t FindSequenceParameterSet(uint64_t from, ReadAt&& read) {
    // The last three bytes of each window go in front of the next, so that
    // a start code split between windows is found; FF never starts one.
    uint8_t window[3 + kRawScanWindow];
    std::memset(window, 0xFF, 3);
    uint64_t at = from;  // file position of window[3]
    for (;;) {
        const size_t got = read(at, window + 3, kRawScanWindow);
        if (got == 0) return -1;
        for (size_t i = 0; i + 3 < got + 3; ++i) {
            if (window[i] == 0 && window[i + 1] == 0 && window[i + 2] == 1 &&
                (window[i + 3] & 0x0F) == 7) {
                const uint64_t startCode = at + i - 3;  // position of window[i]
                return startCode == 0 ? 0 : int64_t(startCode - 1);
            }
        }
        std::memcpy(window, window + got, 3);
        at += got;
    }
}

}  // namespace plavex
