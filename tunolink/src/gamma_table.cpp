/*
 * Writes the 65-point gamma table to device fd as one text request, and reads it back by fetching
 * the curve type and strength registers and computing the curve locally.
 */
#include "gamma_table.h"

#include <cstdio>
#include <string>

#include "gamma_curve.h"
#include "register_table.h"

namespace tunolink {

int32_t SetGammaTable(CCmdClient& client, const int32_t* table) {
    std::string text = "write fd ";
    char group[40];
    for (int i = 0; i < kGammaPoints; ++i) {
        const uint32_t v = uint32_t(table[i]);
        // Each point becomes "-index low high": point 1 with value 0x1234 gives "-1 34 12", and
        // bits above 16 are dropped.
        std::snprintf(group, sizeof group, "-%x %x %x", uint32_t(i), v & 0xffu, (v >> 8) & 0xffu);
        text += group;
    }
    return client.TransactByte(text.c_str(), kTableRequestLength);
}

int32_t GetGammaTable(CCmdClient& client, int32_t* table) {
    int32_t strength = kDefaultGammaStrength;
    if (GetRegister(client, Register(RegisterId::kGammaRVal).desc, &strength) < 0 || strength > 255)
        strength = kDefaultGammaStrength;
    int32_t type = 0;
    if (GetRegister(client, Register(RegisterId::kGammaType).desc, &type) < 0) return kBadArgument;
    SynthesizeGammaCurve(type, strength, table);
    return kOk;
}

}  // namespace tunolink
