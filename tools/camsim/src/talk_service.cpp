#include "talk_service.h"

#include "platform/clock.h"

namespace camsim {

namespace {

constexpr uint32_t kSliceMs = 50;
constexpr size_t kMaxAck = 4096;

std::string Answer(const Options& options) {
    std::string text = "HTTP/1.1 200 OK\r\nServer: camsim\r\nSession-ID: 4321 \r\nAEnc-Format: " +
                       options.talkCodec + " " + std::to_string(options.talkBitRate) + " 2 1 \r\n" +
                       "Transport-Type: tcp \r\n";
    if (options.talkAudioPort) text += "Audio-Port: 1300 \r\n";
    return text + "Content-Length: 0\r\n\r\n";
}

// Waits for readable data in slices so that a stop is noticed; false when
// the camera stops or the connection ends.
bool WaitData(plat::TcpSocket& socket, const std::atomic<bool>& running) {
    while (running) {
        int ready = socket.WaitReadable(kSliceMs);
        if (ready == 1) return true;
        if (ready < 0) return false;
    }
    return false;
}

// The ack: a header block and a body that ends in a blank line.
bool ReadAck(plat::TcpSocket& socket, const std::atomic<bool>& running, std::string* text) {
    int blankLines = 0;
    while (blankLines < 2) {
        char c = 0;
        if (text->size() >= kMaxAck || !WaitData(socket, running) || socket.Recv(&c, 1, 0) != 1)
            return false;
        *text += c;
        if (text->size() >= 4 && text->compare(text->size() - 4, 4, "\r\n\r\n") == 0) ++blankLines;
    }
    return true;
}

bool ReadExact(plat::TcpSocket& socket, const std::atomic<bool>& running, uint8_t* out,
               size_t length) {
    size_t done = 0;
    while (done < length) {
        if (!WaitData(socket, running)) return false;
        int got = socket.Recv(out + done, length - done, 0);
        if (got <= 0) return false;
        done += size_t(got);
    }
    return true;
}

// Reads nothing until the camera stops: the client's sends fill the
// connection and stall.
void HoldStalled(const std::atomic<bool>& running) {
    while (running) plat::SleepMs(kSliceMs);
}

}  // namespace

bool IsTalkInvite(const std::string& text) {
    return text.compare(0, 5, "POST ") == 0 && text.find("/call_invite ") != std::string::npos;
}

void ServeTalk(plat::TcpSocket& socket, const Options& options, const std::atomic<bool>& running,
               const TalkSinks& sinks) {
    if (options.talkSilent) {
        HoldStalled(running);
        return;
    }
    std::string answer = Answer(options);
    if (socket.SendAll(answer.data(), answer.size()) < 0) return;
    std::string ack;
    if (!ReadAck(socket, running, &ack)) return;
    sinks.request(ack);
    if (options.talkStall) {
        HoldStalled(running);
        return;
    }
    for (int packets = 0; options.talkCloseAfter == 0 || packets < options.talkCloseAfter;
         ++packets) {
        uint8_t head[4];
        if (!ReadExact(socket, running, head, 4) || head[0] != '$') return;
        std::vector<uint8_t> frame(head, head + 4);
        size_t length = size_t(head[2]) << 8 | head[3];
        frame.resize(4 + length);
        if (!ReadExact(socket, running, frame.data() + 4, length)) return;
        sinks.packet(frame);
    }
    // Closed outright: the client's next sends meet a reset.
    socket.Close();
}

}  // namespace camsim
