// Out-of-memory paths on demand, for tests: an instance's blocks larger than
// the ceiling are refused as a full heap would refuse them.
#pragma once

#include <cstddef>

namespace h264 {

// 0 (the default) refuses none.
void SetBlockCeilingForTests(size_t bytes);

}  // namespace h264
