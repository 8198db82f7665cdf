// Files over POSIX calls (close-on-exec descriptors, EINTR retried).
#include "platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>

namespace plat {
namespace {

// Owns one descriptor and closes it on every return path; copying is deleted so only one owner
// ever closes it.
class Fd {
public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out) {
    if (out == nullptr) return false;
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    // Only regular files are read, so directories and devices fail here.
    if (fd.get() < 0 || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    std::vector<uint8_t> data;
    uint8_t chunk[65536];
    for (;;) {
        ssize_t got = ::read(fd.get(), chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        if (got == 0) break;
        data.insert(data.end(), chunk, chunk + got);
    }
    // The caller's vector changes only on success; a failed read leaves it as it was.
    out->swap(data);
    return true;
}

bool WriteWholeFile(const std::string& path, const void* data, size_t length) {
    // A null pointer is accepted with zero length, which just creates the file or truncates it to
    // empty.
    if (data == nullptr && length > 0) return false;
    Fd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
    if (fd.get() < 0) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < length) {
        ssize_t wrote = ::write(fd.get(), bytes + done, length - done);
        if (wrote < 0 && errno == EINTR) continue;
        // A write of zero bytes counts as failure, so the loop cannot spin without progress.
        if (wrote <= 0) return false;
        done += size_t(wrote);
    }
    return true;
}

// Anything that is not a directory counts, devices and sockets included.
bool FileExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

int64_t FileSize(const std::string& path) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return -1;
    return int64_t(info.st_size);
}

bool RemoveFile(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

bool ReplaceFile(const std::string& from, const std::string& to) {
    return ::rename(from.c_str(), to.c_str()) == 0;
}

bool MakeDirectories(const std::string& path) {
    if (path.empty()) return false;
    // Starting the search at 1 skips a leading slash: "/a/b" makes "/a" and then "/a/b", and "x/y"
    // makes "x" and then "x/y".
    for (size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        std::string part = path.substr(0, end);
        // EEXIST is tolerated because another process may create the same level in between; the
        // final check still insists on a directory.
        if (!DirectoryExists(part) && ::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST)
            return false;
        if (end == std::string::npos) break;
    }
    return DirectoryExists(path);
}

std::string MakeTempFileIn(const std::string& directory, const std::string& prefix) {
    std::string pattern = JoinPath(directory, prefix + "XXXXXX");
    // mkostemp fills the six X's in place, so the returned path names the new empty file, which
    // stays on disk after Fd closes the descriptor.
    Fd fd(::mkostemp(pattern.data(), O_CLOEXEC));
    return fd.get() < 0 ? std::string() : pattern;
}

std::string ModuleDirectory() {
    char buffer[PATH_MAX];
    // readlink writes no terminator, so the returned length bounds the string; "." is returned
    // when the link cannot be read.
    ssize_t length = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0) return ".";
    return DirName(std::string(buffer, size_t(length)));
}

}  // namespace plat

namespace plat {

std::string SystemDirectory() {
    return "C:\\windows\\system32";
}

std::string CurrentDirectory() {
    return {};
}

std::string LongPathName(const std::string& path) {
    return path;
}

}  // namespace plat
