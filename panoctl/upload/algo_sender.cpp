#include "upload/algo_sender.h"

#include <vector>

#include "platform/clock.h"
#include "platform/file.h"
#include "platform/file_stream.h"
#include "platform/socket.h"

namespace panoctl {

void AlgoUploader::SetAllowedHost(const std::string& dotted) {
    hasAllowed_ = plat::ParseIpv4(dotted.c_str(), &allowed_);
}

void AlgoUploader::SendBuffer(const uint8_t* data, size_t length, uint32_t address) const {
    if (!plat::SocketLayerStart()) return;
    {
        plat::TcpSocket socket;
        if (socket.Connect({address, settings_.port}, settings_.connectMs) &&
            socket.SendAll(data, length, settings_.sendMs) == int(length)) {
            socket.Shutdown();
        }
    }
    plat::SocketLayerStop();
}

bool AlgoUploader::ModuleFile(const std::string& path, std::string* file) const {
    file->clear();
    if (IsRefusedModulePath(path)) return false;
    if (path.empty()) return true;
    const std::string current =
        settings_.currentFolder.empty() ? plat::CurrentDirectory() : settings_.currentFolder;
    const std::string resolved = ResolveModulePath(path, current);
    if (resolved.empty()) return false;
    // Only a file there is (its attributes, nothing opened) is asked for: a
    // name that names none sends no file, as before.
    if (plat::FileExists(plat::NativePath(resolved))) *file = resolved;
    return true;
}

UploadResult AlgoUploader::Send(const std::string& deviceIp, const AlgoChoice& choice,
                                const std::string& modulePath, const std::string& flagsPath) const {
    uint32_t address = 0;
    if (!hasAllowed_ || !plat::ParseIpv4(deviceIp.c_str(), &address) || address != allowed_)
        return UploadResult::kRefusedHost;
    std::string file;
    if (!ModuleFile(modulePath, &file)) return UploadResult::kRefusedPath;
    // The question comes before the file is opened.
    if (!file.empty() && !(consent_ && consent_(file, plat::FormatIpv4(address))))
        return UploadResult::kRefusedByUser;
    plat::FileStream module;
    const bool opened =
        !file.empty() && module.Open(plat::NativePath(file), plat::FileStream::Mode::kRead);
    const AlgoRecord announce = MakeAnnounceRecord();
    SendBuffer(announce.data(), announce.size(), address);
    if (opened) {
        std::vector<uint8_t> bytes(kAlgoMaxFileBytes);
        const size_t got = module.Read(bytes.data(), bytes.size());
        if (got == 0) return UploadResult::kNoFileBytes;
        const std::vector<uint8_t> packet = MakeFilePacket(bytes.data(), got);
        SendBuffer(packet.data(), packet.size(), address);
    }
    if (settings_.pauseMs > 0) plat::SleepMs(settings_.pauseMs);
    const AlgoWords words = AlgoWordsOf(choice);
    plat::FileStream flags;
    if (flags.Open(plat::NativePath(flagsPath), plat::FileStream::Mode::kCreate)) {
        const auto bytes = EncodeFlagsFile(words);
        flags.Write(bytes.data(), bytes.size());
    }
    const AlgoRecord enable = MakeEnableRecord(words);
    SendBuffer(enable.data(), enable.size(), address);
    return UploadResult::kSent;
}

}  // namespace panoctl
