// libFuzzer target of the container readers: the AVI reader (READER_AVI) or
// the recorded-stream reader in both header variants (READER_REC264) opens
// the input from memory, reads it to the end and seeks in it.
#include <cstddef>
#include <cstdint>

#ifdef READER_AVI
#include "avi_reader.h"
#else
#include "rec264_reader.h"
#endif

namespace {

using namespace plavex::media;

#ifdef READER_AVI
void Exercise(const uint8_t* data, size_t size) {
    AviFileReader* r = AviFileReader::OpenMemory(data, size);
    if (r == nullptr) return;
    ContainerFrame frame;
    for (int n = 0; n < 10000 && r->ReadChunk(&frame) == 0; ++n) {
    }
    for (uint64_t ms : {0u, 40u, 1000u, 0xFFFFFFFFu}) {
        if (r->Seek(ms) == 0) r->ReadChunk(&frame);
    }
    delete r;
}
#else
void Exercise(const uint8_t* data, size_t size) {
    using Variant = RecordedStreamReader::Variant;
    for (Variant v : {Variant::kRi264, Variant::kTz264}) {
        RecordedStreamReader* r = RecordedStreamReader::OpenMemory(data, size, v);
        if (r == nullptr) continue;
        ContainerFrame frame;
        for (int n = 0; n < 10000 && r->GetFrame(&frame) == 0; ++n) {
        }
        for (uint64_t at : {uint64_t(0), uint64_t(100), r->Length() / 2}) {
            uint64_t position = at;
            if (r->Seek(v, &position) == 0) r->GetFrame(&frame);
        }
        delete r;
    }
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Exercise(data, size);
    return 0;
}
