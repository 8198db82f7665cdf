// FileStream's host calls over the Win32 file API (SetFilePointerEx gives
// 64-bit positions on both Windows flavours; the C runtime's long-based
// calls do not), and the free-space query.
#include <windows.h>

#include "common/file_native.h"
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

// One call moves at most 1 GiB (a DWORD count).
DWORD Ask(size_t length) {
    return length > 0x40000000u ? 0x40000000u : DWORD(length);
}

}  // namespace

namespace file_native {

intptr_t Open(const std::string& path, FileStream::Mode mode) {
    const DWORD access =
        mode == FileStream::Mode::kRead ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
    HANDLE file = CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              Disposition(mode), FILE_ATTRIBUTE_NORMAL, nullptr);
    return file == INVALID_HANDLE_VALUE ? kClosed : reinterpret_cast<intptr_t>(file);
}

intptr_t OpenTemporary(const std::string& directory, const std::string& prefix) {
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
        if (file != INVALID_HANDLE_VALUE) return reinterpret_cast<intptr_t>(file);
        const DWORD error = GetLastError();
        if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) return kClosed;
    }
    return kClosed;
}

bool Close(intptr_t file) {
    return CloseHandle(AsHandle(file)) != 0;
}

size_t ReadSome(intptr_t file, uint8_t* out, size_t length) {
    DWORD got = 0;
    if (!ReadFile(AsHandle(file), out, Ask(length), &got, nullptr)) return 0;
    return got;
}

size_t WriteSome(intptr_t file, const uint8_t* data, size_t length) {
    DWORD wrote = 0;
    if (!WriteFile(AsHandle(file), data, Ask(length), &wrote, nullptr)) return 0;
    return wrote;
}

bool Seek(intptr_t file, int64_t offset, SeekFrom from) {
    LARGE_INTEGER distance;
    distance.QuadPart = offset;
    const DWORD method = from == SeekFrom::kBegin     ? FILE_BEGIN
                         : from == SeekFrom::kCurrent ? FILE_CURRENT
                                                      : FILE_END;
    return SetFilePointerEx(AsHandle(file), distance, nullptr, method) != 0;
}

int64_t Tell(intptr_t file) {
    LARGE_INTEGER zero, position;
    zero.QuadPart = 0;
    if (!SetFilePointerEx(AsHandle(file), zero, &position, FILE_CURRENT)) return -1;
    return position.QuadPart;
}

int64_t Size(intptr_t file) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(AsHandle(file), &size)) return -1;
    return size.QuadPart;
}

bool Truncate(intptr_t file) {
    return SetEndOfFile(AsHandle(file)) != 0;
}

// The bytes available to the caller, which the user's quota bounds, not the
// disk's total free bytes; where the extended call fails, the caller's free
// clusters x sectors per cluster x bytes per sector.
bool FreeBytesAvailable(const std::string& folder, uint64_t* bytes) {
    ULARGE_INTEGER available, total, free;
    if (GetDiskFreeSpaceExA(folder.c_str(), &available, &total, &free)) {
        *bytes = available.QuadPart;
        return true;
    }
    DWORD sectorsPerCluster = 0, bytesPerSector = 0, freeClusters = 0, clusters = 0;
    if (!GetDiskFreeSpaceA(folder.c_str(), &sectorsPerCluster, &bytesPerSector, &freeClusters,
                           &clusters))
        return false;
    *bytes = uint64_t(freeClusters) * sectorsPerCluster * bytesPerSector;
    return true;
}

}  // namespace file_native

}  // namespace plat
