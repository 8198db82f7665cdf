/*
 * Sends the PTZ and preset commands as CGI requests to a camera address stored under a lock. Each
 * request works from a snapshot of that address, so a concurrent SetAddress does not change a
 * request already in flight. The preset list is read on the worker and delivered through the
 * owner's preset-list event.
 */
#include "ptz/ptz_client.h"

#include <cstring>

#include "context/stream_context.h"
#include "ptz/preset_reply.h"
#include "session/session_url.h"

namespace strevo {

PtzCgiClient::~PtzCgiClient() {
    // The worker is stopped in the destructor body, before any member is destroyed, because its
    // queued reads use this client's lock and target.
    worker_.Stop();
}

int32_t PtzCgiClient::SetAddress(const CameraAddress& address) {
    std::lock_guard<std::mutex> hold(lock_);
    // strnlen bounds the host to the array, so a host without a terminator is taken up to the
    // array's end.
    target_.host.assign(address.Host, strnlen(address.Host, sizeof address.Host));
    target_.port = uint16_t(address.Port);
    // An address without a host (a session back to no URL) is none.
    target_.set = address.Host[0] != '\0';
    return 0;
}

void PtzCgiClient::SetTimeouts(const CameraTimeouts& timeouts) {
    std::lock_guard<std::mutex> hold(lock_);
    target_.timeouts = timeouts;
}

PtzCgiClient::Target PtzCgiClient::Snapshot() {
    std::lock_guard<std::mutex> hold(lock_);
    // The target is copied, so requests run without holding the lock.
    return target_;
}

int32_t PtzCgiClient::Command(const std::string& path) {
    // Command checks the address again itself, so StopMove and Home get QX_STRKIT_ERR_NO_URL from
    // here.
    Target target = Snapshot();
    if (!target.set) return QX_STRKIT_ERR_NO_URL;
    std::string body;
    // A refusal (401, 404) is a failed command as much as a lost connection.
    return CameraExchange(target.host.c_str(), target.port,
                          CameraRequest(path, target.host.c_str()), target.timeouts, &body)
               ? QX_STRKIT_ERR_CGI
               : 0;
}

int32_t PtzCgiClient::Step(int32_t direction) {
    static const char* const kWords[] = {"up",     "down",    "left",     "right",
                                         "leftup", "rightup", "leftdown", "rightdown"};
    // A missing address is reported before a bad direction.
    if (!Snapshot().set) return QX_STRKIT_ERR_NO_URL;
    if (direction < 0 || direction > 7) return QX_STRKIT_ERR_INVALID_ARG;
    // Here direction 5 sends "rightup".
    return Command(std::string("/cgi-bin/qx7710/ptzctrl.cgi?-step=1&-act=") + kWords[direction]);
}

int32_t PtzCgiClient::Cruise(int32_t mode) {
    if (!Snapshot().set) return QX_STRKIT_ERR_NO_URL;
    if (mode < 0 || mode > 1) return QX_STRKIT_ERR_INVALID_ARG;
    // Mode 0 sends hscan, and mode 1 sends vscan.
    return Command(std::string("/cgi-bin/qx7710/param.cgi?cmd=ptzctrl&-act=") +
                   (mode == 0 ? "hscan" : "vscan"));
}

int32_t PtzCgiClient::StopMove() {
    return Command("/cgi-bin/qx7710/param.cgi?cmd=ptzctrl&-act=stop");
}

int32_t PtzCgiClient::Home() {
    return Command("/cgi-bin/qx7710/param.cgi?cmd=ptzctrl&-act=home");
}

int32_t PtzCgiClient::GotoPreset(int32_t number) {
    if (!Snapshot().set) return QX_STRKIT_ERR_NO_URL;
    // The number is checked only against the upper bound.
    if (number > 8) return QX_STRKIT_ERR_INVALID_ARG;
    return Command("/cgi-bin/qx7710/preset.cgi?-act=goto&-number=" + std::to_string(number));
}

int32_t PtzCgiClient::SetPreset(const QX_STRKIT_PresetPoint* preset) {
    if (!Snapshot().set) return QX_STRKIT_ERR_NO_URL;
    if (preset == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    // Only Number is sent, and the request always carries -status=1.
    return Command("/cgi-bin/qx7710/preset.cgi?-act=set&-number=" + std::to_string(preset->Number) +
                   "&-status=1");
}

int32_t PtzCgiClient::ReadPresetList() {
    if (!Snapshot().set) return QX_STRKIT_ERR_NO_URL;
    // The result is the submission's result, and the list itself arrives later with the event.
    return worker_.Submit([this] { RunListRead(); });
}

void PtzCgiClient::RunListRead() {
    // The records start zeroed, as ParsePresetReply expects.
    QX_STRKIT_PresetPoint presets[kPresetCount] = {};
    Target target = Snapshot();
    std::string body;
    if (CameraExchange(
            target.host.c_str(), target.port,
            CameraRequest("/cgi-bin/qx7710/presetlist.cgi?-act=list", target.host.c_str()),
            target.timeouts, &body) != 0) {
        return;  // no event: the caller learns it by its absence
    }
    ParsePresetReply(body, presets);
    worker_.Release();
    // The presets are a local array, passed together with the count kPresetCount.
    if (owner_ != nullptr) owner_->RaiseEvent(QX_STRKIT_EVENT_PRESET_LIST, presets, kPresetCount);
}

}  // namespace strevo
