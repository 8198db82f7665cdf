// The board's ISP configuration file over device 31: the upload announces the
// size and streams raw chunks, the download asks for the size and then for
// chunks until the whole size arrived. Chunks travel on one socket of the
// transfer's own.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cmd_client.h"
#include "platform/clock.h"
#include "platform/file.h"
#include "reply_parse.h"

namespace tunolink {

namespace {

constexpr size_t kChunkSize = 1024;
// "write 31 " leaves five digits of the 14-byte header for the size, so no
// board holds a configuration file this large: it got there by an upload.
constexpr uint32_t kConfigFileLimit = 0x100000;
constexpr uint32_t kChunkPauseMs = 10;
constexpr char kDownloadSize[] = "read 31 fd";
constexpr char kDownloadChunk[] = "read 31 ff";

bool ValidPath(const char* path) {
    return path && path[0];
}

// One request on the transfer's socket and the board's reply (buffer zeroed
// first): the received length, or kTransport.
int Roundtrip(plat::UdpSocket& socket, const plat::Endpoint& to, const void* data, size_t length,
              uint8_t* reply, size_t capacity) {
    if (socket.SendTo(data, length, to) != int(length)) return kTransport;
    plat::SleepMs(kChunkPauseMs);
    return CCmdClient::ReceiveReply(socket, to, reply, capacity);
}

// Collects the board's file into an open local file.
class DownloadSink {
public:
    explicit DownloadSink(std::string path) : path_(std::move(path)) {}
    ~DownloadSink() {
        if (file_) std::fclose(file_);
        if (!kept_) plat::RemoveFile(path_);
    }
    bool Open() { return (file_ = std::fopen(path_.c_str(), "wb")) != nullptr; }
    bool Append(const uint8_t* data, size_t length) {
        return std::fwrite(data, 1, length, file_) == length;
    }
    // Closes and moves the file over target.
    bool MoveTo(const std::string& target) {
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        kept_ = closed && plat::ReplaceFile(path_, target);
        return kept_;
    }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    bool kept_ = false;
};

}  // namespace

int32_t CCmdClient::UploadFile(const char* path) {
    if (!ValidPath(path)) return kBadArgument;
    const std::string local = plat::NativePath(path);
    const int64_t size = plat::FileSize(local);
    // A size that the header cannot carry would announce the wrong length.
    if (size < 0 || size >= int64_t(kConfigFileLimit)) return kBadArgument;
    std::vector<uint8_t> content;
    if (!plat::ReadWholeFile(local, &content) || int64_t(content.size()) != size)
        return kBadArgument;

    char header[32];
    std::snprintf(header, sizeof header, "write 31 %x", uint32_t(size));
    const int32_t rc = TransactByte(header, kRegisterRequestLength);
    if (rc < 0) return rc;

    plat::UdpSocket socket;
    plat::Endpoint to;
    if (!OpenEndpoint(&socket, &to)) return kTransport;
    uint8_t reply[kShortReplyCapacity];
    for (size_t sent = 0; sent < content.size();) {
        const size_t chunk = std::min(kChunkSize, content.size() - sent);
        const int n = Roundtrip(socket, to, content.data() + sent, chunk, reply, sizeof reply);
        if (n < 0) return n;
        if (!Reply{reply, size_t(n)}.BeginsWith(kSuccessPrefix)) return kNotSuccess;
        sent += chunk;
    }
    return kOk;
}

int32_t CCmdClient::DownloadFile(const char* path) {
    if (!ValidPath(path)) return kBadArgument;
    // The target is replaced only by a complete copy; until then it keeps
    // what it held.
    const std::string target = plat::NativePath(path);
    const std::string temp = plat::MakeTempFileIn(plat::DirName(target), "download");
    if (temp.empty()) return kBadArgument;
    DownloadSink sink(temp);
    if (!sink.Open()) return kBadArgument;

    uint32_t size = 0;
    const int32_t rc = TransactDword(kDownloadSize, kRegisterRequestLength, &size);
    if (rc < 0) return rc;
    // A size no board's file can have is refused before a byte is written:
    // it would otherwise fill the disk with whatever the chunks carry.
    if (size >= kConfigFileLimit) return kBadArgument;

    if (size > 0) {
        plat::UdpSocket socket;
        plat::Endpoint to;
        if (!OpenEndpoint(&socket, &to)) return kTransport;
        char request[kRegisterRequestLength];
        FillRequest(kDownloadChunk, kRegisterRequestLength, reinterpret_cast<uint8_t*>(request));
        const int32_t received = ReceiveChunks(
            size,
            [&](uint8_t* buffer, size_t capacity) {
                return Roundtrip(socket, to, request, sizeof request, buffer, capacity);
            },
            [&](const uint8_t* data, size_t length) { return sink.Append(data, length); });
        if (received != kOk) return received;
    }
    return sink.MoveTo(target) ? kOk : kBadArgument;
}

int32_t ReceiveChunks(uint32_t size, const ChunkReplyFn& next, const ChunkAppendFn& append) {
    std::vector<uint8_t> chunk(kChunkReplyCapacity);
    for (uint64_t total = 0; total < size;) {
        const int n = next(chunk.data(), chunk.size());
        if (n < 0) return n;
        // The board ends a transfer it cannot finish with "failure".
        if (n == 0 || Reply{chunk.data(), size_t(n)}.BeginsWith(kFailurePrefix)) return kNotSuccess;
        if (!append(chunk.data(), size_t(n))) return kBadArgument;
        total += uint64_t(n);
    }
    return kOk;
}

}  // namespace tunolink
