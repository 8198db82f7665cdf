// The board's statistics: histogram thresholds and bins, white-balance
// ratios and sum, focus metric. Multi-value getters store each output as soon
// as its exchanges succeeded; a later failure keeps those.
#pragma once

#include <cstdint>

#include "cmd_client.h"

namespace tunolink {

// -1 with nothing sent unless t0 <= t1 <= t2 <= t3.
int32_t SetHistThresh(CCmdClient& client, const uint32_t* thresholds);
int32_t GetHistThresh(CCmdClient& client, uint32_t* thresholds);
// bins[2] is what the other four leave of 0xFFFF, never below 0.
int32_t GetHist(CCmdClient& client, int32_t* bins);
int32_t GetAwbRg(CCmdClient& client, int32_t* value);
int32_t GetAwbBg(CCmdClient& client, int32_t* value);
int32_t GetAwbSum(CCmdClient& client, int32_t* value);
int32_t GetAfMetrics(CCmdClient& client, int32_t* value);

}  // namespace tunolink
