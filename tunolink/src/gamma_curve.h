// The gamma curve the board derives from its curve type and strength,
// computed locally (the board cannot be asked for the table itself).
#pragma once

#include <cstdint>

namespace tunolink {

inline constexpr int kGammaPoints = 65;
inline constexpr int kDefaultGammaStrength = 53;

// Points 0..64 of curve type 0..3 (another type counts as 0) with strength
// 0..255. Types 2 and 3 have no curve at strength 0 and give all zeros.
void SynthesizeGammaCurve(int type, int strength, int32_t* points);

}  // namespace tunolink
