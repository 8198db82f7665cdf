// Files and paths. The system names files with Windows paths ("D:\config.cfg");
// NativePath maps such a path onto the host so that portable code and its
// tests can use the same names on both platforms.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// <windows.h> defines ReplaceFile as a macro (ReplaceFileA). It is undone
// here, and its spelling forwards to ours below, so that plat::ReplaceFile
// means the same whichever of the two headers comes first.
#ifdef ReplaceFile
#undef ReplaceFile
#endif

namespace plat {

// Windows: the path unchanged. POSIX: a drive-letter path "X:\a\b" becomes
// "$QX_DRIVE_X/a/b" (QX_DRIVE_X from the environment, default
// "/tmp/qx-drive-x"), backslashes become slashes.
std::string NativePath(const std::string& path);

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* out);
// Creates or truncates.
bool WriteWholeFile(const std::string& path, const void* data, size_t length);
bool FileExists(const std::string& path);
// True when path names an existing folder (a trailing separator allowed).
bool DirectoryExists(const std::string& path);
// Size in bytes, or -1 when the file cannot be opened.
int64_t FileSize(const std::string& path);
bool RemoveFile(const std::string& path);
// Moves from over to, replacing an existing to (atomically where the host can).
bool ReplaceFile(const std::string& from, const std::string& to);
#ifdef _WIN32
inline bool ReplaceFileA(const std::string& from, const std::string& to) {
    return ReplaceFile(from, to);
}
#endif
// Creates the directory and its missing parents; true when it exists after.
bool MakeDirectories(const std::string& path);
// A new, unused file name in directory (the file is created empty).
std::string MakeTempFileIn(const std::string& directory, const std::string& prefix);
// "a\b\c.txt" -> "a\b" ("." when there is no separator); either separator.
std::string DirName(const std::string& path);
std::string JoinPath(const std::string& directory, const std::string& name);
// Directory of the running program (Windows: of the module that holds this
// code when it lives in a DLL).
std::string ModuleDirectory();
// The process's current directory as a Windows path (GetCurrentDirectory);
// empty elsewhere, where the host's directory has no such name.
std::string CurrentDirectory();
// The system's long name of a full Windows path: each short (8.3) name in
// it replaced by the name it stands for (GetLongPathName), the letters as
// the disk holds them. When the whole path names nothing, the longest
// leading part that exists is long-named and the rest kept as written; when
// nothing of it exists, the path comes back unchanged. Elsewhere, where
// files have no short names, the path unchanged.
std::string LongPathName(const std::string& path);
// The system directory (GetSystemDirectory on Windows; elsewhere the
// "C:\windows\system32" of the mapped drive C:).
std::string SystemDirectory();

}  // namespace plat
