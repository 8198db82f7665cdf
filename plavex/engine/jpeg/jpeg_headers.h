#pragma once

#include "jpeg_bit_writer.h"
#include "jpeg_encoder.h"

namespace qxjpeg {

// SOI, APP0, two DQT, SOF0, four DHT and SOS.
void WriteHeaders(JpegBitWriter& w, const JpegTables& tables, int32_t width, int32_t height);
// The bit writer's last byte and EOI.
void WriteEnd(JpegBitWriter& w);

}  // namespace qxjpeg
