// Per-picture latency of one live channel: from the input call that
// completes a picture to its decoded-frame callback and to its drawing (the
// post-draw callback). The framer cuts a picture when the next one's first
// bytes arrive, so the call that completes picture n is the one that feeds
// picture n + 1. Pictures are told apart by their time stamps. Each table
// has one writer; Print runs once the players have stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plavexlive {

class LatencyLog {
public:
    // `frames` pictures fed, stamped `stampStep` apart from 0.
    LatencyLog(size_t frames, uint32_t stampStep);
    // Before the call that feeds picture `frame` (the feeding thread).
    void NoteInput(size_t frame, double ms);
    // From the player's callbacks (its engine thread).
    void NoteDecoded(uint32_t timeStampLow, double ms);
    void NoteDrawn(uint32_t timeStampLow, double ms);
    // Prints both latencies, once the players have stopped; `drawing` false
    // when drawing was not watched.
    void Print(bool drawing) const;

private:
    using Times = std::vector<double>;  // 0: not seen
    void Note(Times& times, uint32_t timeStampLow, double ms);
    std::vector<double> Latencies(const Times& times, double since) const;

    uint32_t step_;
    Times input_, decoded_, drawn_;
};

}  // namespace plavexlive
