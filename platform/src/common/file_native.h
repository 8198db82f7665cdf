// The host calls under FileStream and the free-space query, one set per
// backend. The stream keeps the state and the loops; each call here is one
// host operation on an open descriptor or handle, or on a folder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_stream.h"

namespace plat::file_native {

constexpr intptr_t kClosed = -1;

// The open file, or kClosed (a folder is refused).
intptr_t Open(const std::string& path, FileStream::Mode mode);
// A fresh file of a unique name that the host deletes when it is closed.
intptr_t OpenTemporary(const std::string& directory, const std::string& prefix);
bool Close(intptr_t file);
// Bytes moved by one call: above 0, or 0 at the end (reads) and on a failure.
size_t ReadSome(intptr_t file, uint8_t* out, size_t length);
size_t WriteSome(intptr_t file, const uint8_t* data, size_t length);
bool Seek(intptr_t file, int64_t offset, SeekFrom from);
int64_t Tell(intptr_t file);  // -1 on a failure
int64_t Size(intptr_t file);  // -1 on a failure
// Cuts the file at its current position.
bool Truncate(intptr_t file);
// Free bytes the process may use on the disk of folder, an existing folder
// in the form FreeSpaceFolder gives.
bool FreeBytesAvailable(const std::string& folder, uint64_t* bytes);

}  // namespace plat::file_native
