// libFuzzer target of the container readers: the input becomes a file that
// the AVI reader (READER_AVI) or the recorded-stream reader in both header
// variants (READER_REC264) opens, reads to the end and seeks in.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "media/container.h"

namespace {

std::string InputPath() {
    static const std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        return std::string(dir != nullptr ? dir : "/tmp") + "/qx_container_fuzz_" +
               std::to_string(getpid());
    }();
    return path;
}

bool WriteInput(const uint8_t* data, size_t size) {
    FILE* f = std::fopen(InputPath().c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(data, 1, size, f) == size;
    return std::fclose(f) == 0 && ok;
}

#ifdef READER_AVI
void Exercise() {
    AviReaderContext r = AviReader_Open(InputPath().c_str());
    if (r == nullptr) return;
    ContainerFrame frame;
    ContainerFileInfo file;
    AviReader_GetFileInfo(r, &file);
    for (int n = 0; n < 10000 && AviReader_ReadChunk(r, &frame) == 0; ++n) {
    }
    for (uint32_t ms : {0u, 40u, 1000u, 0xFFFFFFFFu}) {
        if (AviReader_Seek(r, ms, 0) == 0) AviReader_ReadChunk(r, &frame);
    }
    AviReader_Close(r);
}
#else
void Exercise() {
    for (bool tz : {false, true}) {
        Rec264Context r =
            tz ? Rec264_OpenTz264(InputPath().c_str()) : Rec264_Open(InputPath().c_str());
        if (r == nullptr) continue;
        ContainerFrame frame;
        for (int n = 0; n < 10000 && Rec264_GetFrame(r, &frame) == 0; ++n) {
        }
        for (uint64_t at : {uint64_t(0), uint64_t(100), Rec264_GetLength(r) / 2}) {
            uint64_t position = at;
            if ((tz ? Rec264_SeekTz264(r, &position) : Rec264_Seek(r, &position)) == 0) {
                Rec264_GetFrame(r, &frame);
            }
        }
        Rec264_Close(r);
    }
}
#endif

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (WriteInput(data, size)) Exercise();
    std::remove(InputPath().c_str());
    return 0;
}
