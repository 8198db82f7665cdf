// FileStream over the Win32 file API: SetFilePointerEx gives 64-bit positions
// on both Windows flavours (the C runtime's long-based calls do not).
#include "platform/file_stream.h"

#include <windows.h>

#include "platform/file.h"

namespace plat {
namespace {

HANDLE AsHandle(intptr_t native) {
    return reinterpret_cast<HANDLE>(native);
}

DWORD Disposition(FileStream::Mode mode) {
    switch (mode) {
        case FileStream::Mode::kRead:
        case FileStream::Mode::kReadWrite:
            return OPEN_EXISTING;
        case FileStream::Mode::kCreate:
            return CREATE_ALWAYS;
        case FileStream::Mode::kCreateNew:
            return CREATE_NEW;
    }
    return OPEN_EXISTING;
}

}  // namespace

FileStream::~FileStream() {
    Close();
}

bool FileStream::Open(const std::string& path, Mode mode) {
    Close();
    const DWORD access = mode == Mode::kRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    HANDLE file = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              Disposition(mode), FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    native_ = reinterpret_cast<intptr_t>(file);
    return true;
}

bool FileStream::OpenTemporary(const std::string& directory, const std::string& prefix) {
    Close();
    // Names from the process id, the tick count and a counter; CREATE_NEW
    // refuses a name that is taken, so the loop is bounded by collisions.
    static volatile LONG counter = 0;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        char name[64];
        wsprintfA(name, "%s%lx_%lx_%lx.tmp", prefix.c_str(), GetCurrentProcessId(), GetTickCount(),
                  InterlockedIncrement(&counter));
        std::string path = JoinPath(directory, name);
        HANDLE file =
            CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                        FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            native_ = reinterpret_cast<intptr_t>(file);
            return true;
        }
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return false;
    }
    return false;
}

bool FileStream::Close() {
    if (native_ == kClosed) return true;
    const BOOL ok = CloseHandle(AsHandle(native_));
    native_ = kClosed;
    return ok != 0;
}

size_t FileStream::Read(void* out, size_t length) {
    if (native_ == kClosed) return 0;
    uint8_t* bytes = static_cast<uint8_t*>(out);
    size_t done = 0;
    while (done < length) {
        const size_t left = length - done;
        const DWORD ask = left > 0x40000000u ? 0x40000000u : DWORD(left);
        DWORD got = 0;
        if (!ReadFile(AsHandle(native_), bytes + done, ask, &got, nullptr) || got == 0) break;
        done += got;
    }
    return done;
}

bool FileStream::Write(const void* data, size_t length) {
    if (native_ == kClosed) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < length) {
        const size_t left = length - done;
        const DWORD ask = left > 0x40000000u ? 0x40000000u : DWORD(left);
        DWORD wrote = 0;
        if (!WriteFile(AsHandle(native_), bytes + done, ask, &wrote, nullptr) || wrote == 0)
            return false;
        done += wrote;
    }
    return true;
}

bool FileStream::Seek(int64_t offset, SeekFrom from) {
    if (native_ == kClosed) return false;
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    const DWORD method = from == SeekFrom::kBegin     ? FILE_BEGIN
                         : from == SeekFrom::kCurrent ? FILE_CURRENT
                                                      : FILE_END;
    return SetFilePointerEx(AsHandle(native_), distance, nullptr, method) != 0;
}

int64_t FileStream::Tell() const {
    if (native_ == kClosed) return -1;
    LARGE_INTEGER zero, position;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(AsHandle(native_), zero, &position, FILE_CURRENT)) return -1;
    return position.QuadPart;
}

int64_t FileStream::Size() const {
    LARGE_INTEGER size;
    if (native_ == kClosed || !GetFileSizeEx(AsHandle(native_), &size)) return -1;
    return size.QuadPart;
}

bool FileStream::Truncate() {
    return native_ != kClosed && SetEndOfFile(AsHandle(native_)) != 0;
}

// The disk's total free bytes; where the extended call fails, free clusters
// x sectors per cluster x bytes per sector.
bool QueryFreeDiskBytes(const std::string& path, uint64_t* bytes) {
    if (bytes == nullptr) return false;
    const char* root = path.empty() ? nullptr : path.c_str();
    ULARGE_INTEGER available, total, free;
    if (GetDiskFreeSpaceExA(root, &available, &total, &free)) {
        *bytes = free.QuadPart;
        return true;
    }
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceA(root, &sectorsPerCluster, &bytesPerSector, &freeClusters, &clusters))
        return false;
    *bytes = uint64_t(freeClusters) * sectorsPerCluster * bytesPerSector;
    return true;
}

}  // namespace plat
