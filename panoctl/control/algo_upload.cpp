#include "control/algo_upload.h"

#include "control/ole.h"
#include "platform/file.h"
#include "platform/socket.h"

namespace panoctl {
namespace {

// A camera that does not answer must not hold the page for long.
constexpr uint32_t kConnectMs = 3000;
constexpr uint32_t kSendMs = 5000;
// The camera needs the module in place before the records that use it.
constexpr DWORD kModuleSettleMs = 1000;

// One buffer over its own connection; its first word is its length.
void SendBuffer(const uint8_t* buffer, size_t length, uint32_t address) {
    plat::TcpSocket socket;
    if (!socket.Connect(plat::Endpoint{address, kAlgoPort}, kConnectMs)) return;
    socket.SendAll(buffer, length, kSendMs);
}

}  // namespace

void SendAlgoChoice(const std::string& cameraIp, const AlgoChoice& choice,
                    const std::string& modulePath) {
    uint32_t address = 0;
    const bool addressOk = plat::ParseIpv4(cameraIp.c_str(), &address);
    const bool sockets = plat::SocketLayerStart();
    const AlgoRecord announce = MakeAnnounceRecord();
    if (addressOk && sockets) SendBuffer(announce.data(), announce.size(), address);
    std::vector<uint8_t> packet;
    const bool moduleOpens = !modulePath.empty() && plat::FileExists(modulePath);
    const bool moduleRead = moduleOpens && ReadFilePacket(modulePath, &packet);
    if (!moduleOpens || moduleRead) {
        if (moduleRead && addressOk && sockets) SendBuffer(packet.data(), packet.size(), address);
        ::Sleep(kModuleSettleMs);
        const AlgoWords words = AlgoWordsOf(choice);
        const auto flags = EncodeFlagsFile(words);
        plat::WriteWholeFile(kAlgoFlagsFile, flags.data(), flags.size());
        const AlgoRecord enable = MakeEnableRecord(words);
        if (addressOk && sockets) SendBuffer(enable.data(), enable.size(), address);
    }
    if (sockets) plat::SocketLayerStop();
}

}  // namespace panoctl
