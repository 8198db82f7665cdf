// The session behind a QORA_Handle and its request/reply exchanges with the
// board: one ASCII command per UDP datagram to port 8000, one datagram back,
// on a socket made for that exchange alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/socket.h"
#include "reply_parse.h"

namespace tunolink {

// Result codes of the exchanges and calls.
enum : int32_t {
    kOk = 0,
    kBadArgument = -1,    // also a dword reply without its prefix, local-file failures
    kTransport = -3,      // no socket, short send, no reply in time, receive error
    kNotReadResult = -5,  // a read not answered "read_result"
    kNotSuccess = -6,     // a write not answered "success"
};

// Request lengths fixed per kind of command.
inline constexpr int32_t kRegisterRequestLength = 14;  // device 38 and 31 commands
inline constexpr int32_t kDwordRequestLength = 40;     // device 30 commands
inline constexpr int32_t kTableRequestLength = 1280;   // zone and gamma table writes
inline constexpr int32_t kZoneReadRequestLength = 16;
// The largest payload one UDP datagram over IPv4 can carry.
inline constexpr int32_t kMaxDatagram = 65507;

// Receive buffers of the exchanges.
inline constexpr size_t kShortReplyCapacity = 50;
inline constexpr size_t kListReplyCapacity = 1280;
inline constexpr size_t kChunkReplyCapacity = 1024;

inline constexpr uint16_t kBoardPort = 8000;

class CCmdClient {
public:
    CCmdClient();
    ~CCmdClient();  // gives back the socket layer only when this session started it
    CCmdClient(const CCmdClient&) = delete;
    CCmdClient& operator=(const CCmdClient&) = delete;

    // Starts the socket layer and reads the connection file; neither outcome
    // is reported (without a socket layer every exchange fails with -3).
    void Construct();
    void SetEndpoint(const char* address, int32_t port);

    const char* Address() const { return address_; }
    int32_t Port() const { return port_; }
    bool SocketLayerStarted() const { return socketLayerStarted_; }

    // 0 or -6 for a write, 0..255 or -5 for a read, -3 on transport failure.
    int32_t TransactByte(const char* request, int32_t length);
    // 0 or -1 for a write, the 32-bit value or -1 for a read, -3 on transport
    // failure. A read value may equal -1 or -3.
    int32_t TransactDword(const char* request, int32_t length);
    // The same exchange with its outcome apart from the value: 0 with *value
    // set for a read, or the negative code (the value is then untouched).
    int32_t TransactDword(const char* request, int32_t length, uint32_t* value);
    // 0 or -6 for a write; for a read 0 with up to capacity values stored,
    // or -5; -3 on transport failure.
    int32_t TransactList(const char* request, int32_t length, int32_t* values, int32_t capacity);

    // A new UDP socket and the board's destination; false when either fails.
    bool OpenEndpoint(plat::UdpSocket* socket, plat::Endpoint* to) const;
    // The board's reply to the request just sent to board, received into
    // buffer (zeroed before each datagram): its length, or kTransport when
    // none came within 1 s or the board's reply did not fit. Only the
    // board's address and port speak for it: a datagram from any other
    // sender, of whatever size, and a failed receive that names no sender
    // are dropped and the wait goes on, to its second and no further.
    static int ReceiveReply(plat::UdpSocket& socket, const plat::Endpoint& board, uint8_t* buffer,
                            size_t capacity);

    // The configuration file of the board, both ways (file_transfer.cpp).
    int32_t UploadFile(const char* path);
    int32_t DownloadFile(const char* path);

private:
    void StartWinsock();
    void LoadConnectionFile();
    // Sends one request and receives one reply into buffer (zeroed first).
    // kOk with *received set, or kTransport.
    int32_t Exchange(const char* request, int32_t length, uint32_t pauseMs, uint8_t* buffer,
                     size_t capacity, size_t* received);

    char address_[256];
    int32_t port_ = kBoardPort;
    bool socketLayerStarted_ = false;
};

// A request counts as a write when its text begins with "write".
bool IsWriteRequest(const char* request);

// What the board's reply means for a write or a read request, by kind of
// exchange (the Transact* results above, apart from transport failures).
int32_t ByteReplyResult(const Reply& reply, bool write);
int32_t DwordReplyResult(const Reply& reply, bool write, uint32_t* value);
int32_t ListReplyResult(const Reply& reply, bool write, int32_t* values, int32_t capacity);

// The board address of the connection file: text holds its first twelve
// characters (NUL-padded when the file is shorter); each leading pair of
// hexadecimal digits gives an octet. At most capacity - 1 characters.
void ConnectionFileAddress(const char* text, char* address, size_t capacity);

// A download's chunk replies after its size: next() gives one reply into the
// buffer (its length, or a negative code), append() stores a piece of the
// file. kOk once size bytes arrived, kNotSuccess when the board ended the
// transfer ("failure" or an empty reply), next's code, or kBadArgument when
// a piece could not be stored.
using ChunkReplyFn = std::function<int(uint8_t* buffer, size_t capacity)>;
using ChunkAppendFn = std::function<bool(const uint8_t* data, size_t length)>;
int32_t ReceiveChunks(uint32_t size, const ChunkReplyFn& next, const ChunkAppendFn& append);

// The datagram of a request: the text, then NULs up to length; a text of
// length characters or more is cut to length bytes without a NUL. The text is
// never read beyond its terminating NUL.
void FillRequest(const char* text, int32_t length, uint8_t* out);

}  // namespace tunolink
