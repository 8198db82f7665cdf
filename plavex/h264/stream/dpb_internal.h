// Decoded-picture-buffer steps shared by storage and reference marking.
#pragma once

#include <cstdint>

#include "picture_buffer.h"

struct H264Decoder;

namespace h264 {

// Rebuilds the short-term and long-term lists from the DPB, in storage order.
void RefreshLists(H264Decoder& d);
// No longer used for reference, both fields.
void Unmark(FrameStore* fs);
// No longer used for reference: the fields of `bits` (1 top, 2 bottom).
void UnmarkFields(FrameStore* fs, uint32_t bits);

// The sliding window, extended to resolve more references than allowed.
void SlidingWindow(H264Decoder& d);
// Memory management operations of the picture; true after operation 5.
bool RunMarkingCommands(H264Decoder& d, PictureDescriptor* p);
// Keeps the marking commands of the slice for the picture it belongs to.
void KeepMarkingOfPicture(H264Decoder& d);

}  // namespace h264
