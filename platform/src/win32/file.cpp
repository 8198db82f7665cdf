// Files over the Win32 file API (ANSI names, as the system uses them).
#include "platform/file.h"

#include <windows.h>

#include <climits>

// <windows.h> maps ReplaceFile to ReplaceFileA; this file defines ours.
#undef ReplaceFile

namespace plat {
namespace {

// Closes its handle on destruction unless it is INVALID_HANDLE_VALUE, which CreateFileA returns on
// failure; copies are deleted so a handle is closed once.
class Handle {
public:
    explicit Handle(HANDLE handle) : handle_(handle) {}
    ~Handle() {
        if (valid()) CloseHandle(handle_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

DWORD Attributes(const std::string& path) {
    return GetFileAttributesA(path.c_str());
}

bool IsFileAttributes(DWORD attributes) {
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

// ReadFile may return fewer bytes than asked, hence the loop; *out changes only on success. A file
// sized 100 that shrinks to 60 reads 60, then gets 0 and keeps those 60.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out) {
    if (out == nullptr) return false;
    Handle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    LARGE_INTEGER size;
    // Files over INT_MAX bytes are refused, so each DWORD count below stays exact.
    if (!file.valid() || !GetFileSizeEx(file.get(), &size) || size.QuadPart > INT_MAX) return false;
    std::vector<uint8_t> data(size_t(size.QuadPart));
    size_t done = 0;
    while (done < data.size()) {
        DWORD got = 0;
        if (!::ReadFile(file.get(), data.data() + done, DWORD(data.size() - done), &got, nullptr))
            return false;
        if (got == 0) break;  // the file shrank meanwhile
        done += got;
    }
    data.resize(done);
    out->swap(data);
    return true;
}

// CREATE_ALWAYS empties an existing file first, so a failure midway leaves it partly written; a
// zero-byte write counts as failure so the loop cannot spin.
bool WriteWholeFile(const std::string& path, const void* data, size_t length) {
    if ((data == nullptr && length > 0) || length > UINT_MAX) return false;
    Handle file(CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    size_t done = 0;
    while (done < length) {
        DWORD wrote = 0;
        if (!::WriteFile(file.get(), bytes + done, DWORD(length - done), &wrote, nullptr) ||
            wrote == 0)
            return false;
        done += wrote;
    }
    return true;
}

bool FileExists(const std::string& path) {
    return IsFileAttributes(Attributes(path));
}

// The explicit test matters here: INVALID_FILE_ATTRIBUTES has every bit set, the directory bit
// included.
bool DirectoryExists(const std::string& path) {
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// High 1 and low 0 give 4294967296; missing paths and directories give -1.
int64_t FileSize(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA info;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return -1;
    return (int64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
}

bool RemoveFile(const std::string& path) {
    return DeleteFileA(path.c_str()) != 0;
}

bool ReplaceFile(const std::string& from, const std::string& to) {
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

// For a\b\c the prefixes are a, a\b, then a\b\c; failed creations are ignored and only the final
// check decides the result.
bool MakeDirectories(const std::string& path) {
    if (path.empty()) return false;
    // Every prefix that ends before a separator, then the whole path; the
    // roots ("C:", "\\server") simply fail to be created.
    for (size_t end = path.find_first_of("\\/", 1);; end = path.find_first_of("\\/", end + 1)) {
        std::string part = path.substr(0, end);
        if (!DirectoryExists(part)) CreateDirectoryA(part.c_str(), nullptr);
        if (end == std::string::npos) break;
    }
    return DirectoryExists(path);
}

// A unique value of 0 makes GetTempFileNameA choose the name and create the empty file; failure
// gives an empty string.
std::string MakeTempFileIn(const std::string& directory, const std::string& prefix) {
    char name[MAX_PATH];
    if (GetTempFileNameA(directory.c_str(), prefix.c_str(), 0, name) == 0) return std::string();
    return name;
}

// Finds the module holding this function by its address, without adding a reference; "." on
// failure.
std::string ModuleDirectory() {
    HMODULE module = nullptr;
    if (!GetModuleHandleExA(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCSTR>(&ModuleDirectory), &module))
        return ".";
    std::string name(MAX_PATH, '\0');
    for (;;) {
        DWORD length = GetModuleFileNameA(module, name.data(), DWORD(name.size()));
        if (length == 0) return ".";
        // A length equal to the buffer size means the name was cut short; the buffer then doubles,
        // 260 to 520 and so on.
        if (length < name.size()) {
            name.resize(length);
            return DirName(name);
        }
        name.resize(name.size() * 2);  // cut short: try a larger buffer
    }
}

}  // namespace plat

namespace plat {

std::string SystemDirectory() {
    char buffer[MAX_PATH + 1] = {};
    UINT length = GetSystemDirectoryA(buffer, sizeof buffer);
    // The fallback covers a failed call and one that needs a larger buffer, which it reports as a
    // length at least the buffer's size.
    if (length == 0 || length >= sizeof buffer) return "C:\\windows\\system32";
    return std::string(buffer, length);
}

std::string CurrentDirectory() {
    char buffer[MAX_PATH + 1] = {};
    const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
    // Empty on failure or when the path does not fit the buffer.
    if (length == 0 || length >= sizeof buffer) return {};
    return std::string(buffer, length);
}

// For C:\AB~1\new.txt, where new.txt does not exist, the whole path fails, then C:\AB~1 expands
// and \new.txt is appended unchanged; the loop stops above the three-character root.
std::string LongPathName(const std::string& path) {
    char buffer[MAX_PATH] = {};
    // The whole path, then ever shorter leading parts, each ending before a
    // separator, down to the first component after the root.
    for (size_t end = path.size(); end != std::string::npos && end > 3;
         end = path.find_last_of("\\/", end - 1)) {
        const DWORD length = GetLongPathNameA(path.substr(0, end).c_str(), buffer, sizeof buffer);
        if (length >= sizeof buffer) break;  // a long name no ANSI call takes
        if (length > 0) return std::string(buffer, length) + path.substr(end);
    }
    return path;
}

}  // namespace plat
