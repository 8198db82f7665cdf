// A binary file with 64-bit positions, and the free-space query. The C
// runtime's ftell/fseek take a 32-bit long on Windows, which under Wine gives
// garbage past 2 GiB; this stream goes straight to the host's calls.
#pragma once

#include <cstddef>
#include <cstdint>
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

// Free bytes of the disk that holds path (a folder or a drive root such as
// "C:\"); false when the host cannot tell.
bool QueryFreeDiskBytes(const std::string& path, uint64_t* bytes);

}  // namespace plat
