// FileStream over POSIX descriptors (64-bit off_t, EINTR retried).
#include "platform/file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/file.h"

static_assert(sizeof(off_t) == 8, "file positions are 64-bit");

namespace plat {
namespace {

int OpenFlags(FileStream::Mode mode) {
    switch (mode) {
        case FileStream::Mode::kRead:
            return O_RDONLY;
        case FileStream::Mode::kCreate:
            return O_RDWR | O_CREAT | O_TRUNC;
        case FileStream::Mode::kCreateNew:
            return O_RDWR | O_CREAT | O_EXCL;
        case FileStream::Mode::kReadWrite:
            return O_RDWR;
    }
    return O_RDONLY;
}

}  // namespace

FileStream::~FileStream() {
    Close();
}

bool FileStream::Open(const std::string& path, Mode mode) {
    Close();
    int fd;
    do {
        fd = ::open(path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    struct stat info;
    if (fd >= 0 && (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    native_ = fd;
    return fd >= 0;
}

bool FileStream::OpenTemporary(const std::string& directory, const std::string& prefix) {
    Close();
    std::string pattern = JoinPath(directory, prefix + "XXXXXX");
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return false;
    // Unlinked at once: the data lives as long as the descriptor, whatever
    // way the process ends.
    ::unlink(pattern.c_str());
    native_ = fd;
    return true;
}

bool FileStream::Close() {
    if (native_ == kClosed) return true;
    const int result = ::close(int(native_));
    native_ = kClosed;
    return result == 0;
}

size_t FileStream::Read(void* out, size_t length) {
    if (native_ == kClosed) return 0;
    uint8_t* bytes = static_cast<uint8_t*>(out);
    size_t done = 0;
    while (done < length) {
        ssize_t got = ::read(int(native_), bytes + done, length - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += size_t(got);
    }
    return done;
}

bool FileStream::Write(const void* data, size_t length) {
    if (native_ == kClosed) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < length) {
        ssize_t wrote = ::write(int(native_), bytes + done, length - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += size_t(wrote);
    }
    return true;
}

bool FileStream::Seek(int64_t offset, SeekFrom from) {
    if (native_ == kClosed) return false;
    const int whence = from == SeekFrom::kBegin     ? SEEK_SET
                       : from == SeekFrom::kCurrent ? SEEK_CUR
                                                    : SEEK_END;
    return ::lseek(int(native_), off_t(offset), whence) >= 0;
}

int64_t FileStream::Tell() const {
    if (native_ == kClosed) return -1;
    return int64_t(::lseek(int(native_), 0, SEEK_CUR));
}

int64_t FileStream::Size() const {
    struct stat info;
    if (native_ == kClosed || fstat(int(native_), &info) != 0) return -1;
    return int64_t(info.st_size);
}

bool FileStream::Truncate() {
    const int64_t position = Tell();
    return position >= 0 && ::ftruncate(int(native_), off_t(position)) == 0;
}

bool QueryFreeDiskBytes(const std::string& path, uint64_t* bytes) {
    struct statvfs info;
    if (bytes == nullptr || ::statvfs(path.c_str(), &info) != 0) return false;
    *bytes = uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
    return true;
}

}  // namespace plat
