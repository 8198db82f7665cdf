// A binary file with 64-bit positions, and the free-space query. The C
// runtime's ftell/fseek take a 32-bit long on Windows, which under Wine gives
// garbage past 2 GiB; this stream goes straight to the host's calls.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace plat {

enum class SeekFrom { kBegin, kCurrent, kEnd };

class FileStream {
public:
    enum class Mode {
        kRead,       // existing file, read only
        kCreate,     // created or truncated, read and write
        kCreateNew,  // must not exist yet, read and write
        kReadWrite,  // existing file, read and write
    };

    FileStream() = default;
    ~FileStream();
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    // Paths are the host's (see NativePath). Closes what was open first.
    bool Open(const std::string& path, Mode mode);
    // A fresh file of a unique name in directory, read and write; it is
    // deleted when closed, and by the host if the process dies first.
    bool OpenTemporary(const std::string& directory, const std::string& prefix);
    // False when the host reports a failure while closing.
    bool Close();
    bool IsOpen() const { return native_ != kClosed; }

    // Bytes read: fewer than length at the end of the file or on a failure.
    size_t Read(void* out, size_t length);
    // All bytes or false.
    bool Write(const void* data, size_t length);
    bool Seek(int64_t offset, SeekFrom from);
    // Current position, or -1 when closed.
    int64_t Tell() const;
    // Length in bytes, or -1 when closed.
    int64_t Size() const;
    // Cuts the file at the current position.
    bool Truncate();

private:
    static constexpr intptr_t kClosed = -1;
    intptr_t native_ = kClosed;  // descriptor or handle
};

// Free bytes this process may use (quotas bound them) on the disk that would
// hold path: a file or a folder, made or not yet, read on the nearest of its
// folders that exists (FreeSpaceFolder). False when the host cannot tell.
bool QueryFreeDiskBytes(const std::string& path, uint64_t* bytes);

// The folder whose disk the free-space query reads for path: the nearest of
// path and its parents that isFolder accepts, in the form the host's query
// takes on every kind of drive, ending in a separator: "C:\rec\", a
// drive's root "C:\", a share's root "\\server\share\" (which the query
// needs with its backslash). Where nothing of the path exists below a
// drive or share, its root; for a relative path, ".\" (or "./"). Only
// isFolder touches the disk.
std::string FreeSpaceFolder(const std::string& path,
                            const std::function<bool(const std::string&)>& isFolder);

}  // namespace plat
