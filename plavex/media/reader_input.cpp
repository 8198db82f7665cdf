/*
 * Serves bytes from a plat::FileStream or from a caller's memory block behind one interface.
 * memory_ chooses the path: when it is non-null, Read, Seek, Tell and Size use the block, and when
 * it is null they go to the file.
 */
#include "reader_input.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>

#include "platform/file.h"

namespace plavex::media {

bool ReaderInput::OpenFile(const char* path) {
    memory_ = nullptr;
    return file_.Open(plat::NativePath(path), plat::FileStream::Mode::kRead);
}

void ReaderInput::OpenMemory(const uint8_t* data, size_t size) {
    file_.Close();
    // An empty block still reads as an empty input.
    static const uint8_t kNothing = 0;
    // Null data still sets memory_, to a static byte with size 0, so memory mode stays on and
    // every read gives nothing.
    memory_ = data != nullptr ? data : &kNothing;
    memorySize_ = data != nullptr ? int64_t(size) : 0;
    memoryAt_ = 0;
}

size_t ReaderInput::Read(void* out, size_t length) {
    if (memory_ == nullptr) return file_.Read(out, length);
    // Clamped at 0 because Seek accepts positions past the end.
    const uint64_t left = uint64_t(std::max<int64_t>(0, memorySize_ - memoryAt_));
    const size_t n = size_t(std::min<uint64_t>(left, length));
    if (n > 0) std::memcpy(out, memory_ + memoryAt_, n);
    memoryAt_ += int64_t(n);
    return n;
}

bool ReaderInput::Seek(int64_t at) {
    if (memory_ == nullptr) return file_.Seek(at, plat::SeekFrom::kBegin);
    if (at < 0) return false;
    memoryAt_ = at;
    return true;
}

int64_t ReaderInput::Tell() const {
    return memory_ != nullptr ? memoryAt_ : file_.Tell();
}

int64_t ReaderInput::Size() const {
    return memory_ != nullptr ? memorySize_ : file_.Size();
}

}  // namespace plavex::media
