// FileStream's state and loops over the backend's host calls.
#include "platform/file_stream.h"

#include "common/file_native.h"

namespace plat {

FileStream::~FileStream() {
    Close();
}

// Any file already held is closed first, so reopening an object never leaves a descriptor behind.
bool FileStream::Open(const std::string& path, Mode mode) {
    static_assert(file_native::kClosed == kClosed);
    Close();
    native_ = file_native::Open(path, mode);
    return native_ != kClosed;
}

bool FileStream::OpenTemporary(const std::string& directory, const std::string& prefix) {
    Close();
    native_ = file_native::OpenTemporary(directory, prefix);
    return native_ != kClosed;
}

// Nothing open counts as success; the handle is marked closed even when the host close fails, so
// the destructor never closes it twice.
bool FileStream::Close() {
    if (native_ == kClosed) return true;
    const bool ok = file_native::Close(native_);
    native_ = kClosed;
    return ok;
}

// ReadSome may move fewer bytes than asked, so this loops until length is met or a call returns 0;
// a short count cannot tell the file's end from a failure.
size_t FileStream::Read(void* out, size_t length) {
    if (native_ == kClosed) return 0;
    uint8_t* bytes = static_cast<uint8_t*>(out);
    size_t done = 0;
    while (done < length) {
        const size_t got = file_native::ReadSome(native_, bytes + done, length - done);
        if (got == 0) break;
        done += got;
    }
    return done;
}

// False as soon as one call moves nothing; bytes written by earlier calls stay in the file.
bool FileStream::Write(const void* data, size_t length) {
    if (native_ == kClosed) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < length) {
        const size_t wrote = file_native::WriteSome(native_, bytes + done, length - done);
        if (wrote == 0) return false;
        done += wrote;
    }
    return true;
}

// Seek, Tell, Size and Truncate all report failure (false or -1) on a closed stream.
bool FileStream::Seek(int64_t offset, SeekFrom from) {
    return native_ != kClosed && file_native::Seek(native_, offset, from);
}

int64_t FileStream::Tell() const {
    return native_ == kClosed ? -1 : file_native::Tell(native_);
}

int64_t FileStream::Size() const {
    return native_ == kClosed ? -1 : file_native::Size(native_);
}

bool FileStream::Truncate() {
    return native_ != kClosed && file_native::Truncate(native_);
}

}  // namespace plat
