// Numbering of the 16 luma 4x4 blocks of a macroblock: 4 x quadrant + block
// within the quadrant, both in the order top-left, top-right, bottom-left,
// bottom-right.
#pragma once

namespace h264 {

// Block number of the 4x4 block in column bx, row by (0..3).
constexpr int BlockAt(int bx, int by) {
    return 4 * ((by >> 1) * 2 + (bx >> 1)) + (by & 1) * 2 + (bx & 1);
}

}  // namespace h264

namespace h264 {

// Column and row (0..3) of block n.
constexpr int BlockX(int n) {
    return ((n >> 2) & 1) * 2 + (n & 1);
}
constexpr int BlockY(int n) {
    return (n >> 3) * 2 + ((n >> 1) & 1);
}

}  // namespace h264
