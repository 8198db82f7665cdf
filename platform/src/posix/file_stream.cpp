// FileStream's host calls over POSIX descriptors (64-bit off_t, EINTR
// retried), and the free-space query.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "common/file_native.h"
#include "platform/file.h"

namespace plat {

// Offsets pass from int64_t to off_t in Seek and Truncate, so a narrower off_t would cut large
// positions.
static_assert(sizeof(off_t) == 8, "file positions are 64-bit");

namespace {

int OpenFlags(FileStream::Mode mode) {
    switch (mode) {
        case FileStream::Mode::kRead:
            return O_RDONLY;
        case FileStream::Mode::kCreate:
            return O_RDWR | O_CREAT | O_TRUNC;
        case FileStream::Mode::kCreateNew:
            // O_EXCL makes kCreateNew fail when the file already exists, while kCreate truncates
            // an existing one.
            return O_RDWR | O_CREAT | O_EXCL;
        case FileStream::Mode::kReadWrite:
            return O_RDWR;
    }
    return O_RDONLY;
}

}  // namespace

namespace file_native {

intptr_t Open(const std::string& path, FileStream::Mode mode) {
    int fd;
    do {
        fd = ::open(path.c_str(), OpenFlags(mode) | O_CLOEXEC, 0644);
    } while (fd < 0 && errno == EINTR);
    struct stat info;
    // A directory can be opened read-only on POSIX, so it is turned away here and its descriptor
    // closed.
    if (fd >= 0 && (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    return fd >= 0 ? fd : kClosed;
}

intptr_t OpenTemporary(const std::string& directory, const std::string& prefix) {
    std::string pattern = JoinPath(directory, prefix + "XXXXXX");
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return kClosed;
    // Unlinked at once: the data lives as long as the descriptor, whatever
    // way the process ends.
    ::unlink(pattern.c_str());
    // The returned descriptor is the only way to the file; its name is already gone.
    return fd;
}

bool Close(intptr_t file) {
    return ::close(int(file)) == 0;
}

// Returns 0 both at end of file and on error, so the two are not told apart here.
size_t ReadSome(intptr_t file, uint8_t* out, size_t length) {
    ssize_t got;
    do {
        got = ::read(int(file), out, length);
    } while (got < 0 && errno == EINTR);
    return got > 0 ? size_t(got) : 0;
}

size_t WriteSome(intptr_t file, const uint8_t* data, size_t length) {
    ssize_t wrote;
    do {
        wrote = ::write(int(file), data, length);
    } while (wrote < 0 && errno == EINTR);
    return wrote > 0 ? size_t(wrote) : 0;
}

// Succeeds when the resulting position is not negative.
bool Seek(intptr_t file, int64_t offset, SeekFrom from) {
    const int whence = from == SeekFrom::kBegin     ? SEEK_SET
                       : from == SeekFrom::kCurrent ? SEEK_CUR
                                                    : SEEK_END;
    return ::lseek(int(file), off_t(offset), whence) >= 0;
}

int64_t Tell(intptr_t file) {
    return int64_t(::lseek(int(file), 0, SEEK_CUR));
}

int64_t Size(intptr_t file) {
    struct stat info;
    if (fstat(int(file), &info) != 0) return -1;
    return int64_t(info.st_size);
}

// Cuts the file at the current position: at offset 100 in a 300-byte file, 100 bytes remain.
bool Truncate(intptr_t file) {
    const int64_t position = Tell(file);
    return position >= 0 && ::ftruncate(int(file), off_t(position)) == 0;
}

// The blocks free to unprivileged callers, not those kept for the superuser.
bool FreeBytesAvailable(const std::string& folder, uint64_t* bytes) {
    struct statvfs info;
    // On failure *bytes is left unchanged; 1000 available blocks of 4096 bytes give 4096000.
    if (::statvfs(folder.c_str(), &info) != 0) return false;
    *bytes = uint64_t(info.f_bavail) * uint64_t(info.f_frsize);
    return true;
}

}  // namespace file_native

}  // namespace plat
