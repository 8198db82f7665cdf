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
    // The long name reads the disk, but only the question's text depends on
    // what is there: the page sees the same question, and the same wait for
    // the user, for a file that exists and for one that does not.
    *file = LongModulePath(resolved);
    return true;
}

UploadResult AlgoUploader::Send(const std::string& deviceIp, const AlgoChoice& choice,
                                const std::string& modulePath, const std::string& flagsPath) const {
    uint32_t address = 0;
    if (!hasAllowed_ || !plat::ParseIpv4(deviceIp.c_str(), &address) || address != allowed_)
        return UploadResult::kRefusedHost;
    std::string file;
    if (!ModuleFile(modulePath, &file)) return UploadResult::kRefusedPath;
    // The question comes before the file is opened; a file that is not
    // there (or cannot be opened) then leaves its packet out.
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
