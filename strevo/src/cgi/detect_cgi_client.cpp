/*
 * Runs the detection and picture commands against the camera given by SetAddress. The address and
 * time-outs live in target_ under lock_, and each operation works from a Snapshot copy, so a
 * concurrent SetAddress cannot change a request midway. Writes build their targets and exchange on
 * the caller's thread. Reads are checked, then submitted to the RequestWorker, whose thread runs
 * RunRead: it parses into the caller's arrays, releases the worker and raises the CGI-done event
 * on owner_. Reads capture records and count by pointer, so both must stay valid until the event.
 */
#include "cgi/detect_cgi_client.h"

#include <cstring>

#include "cgi/cgi_reply.h"
#include "cgi/cgi_request.h"
#include "context/stream_context.h"
#include "session/session_url.h"

namespace strevo {

namespace {

bool ReadableKind(int32_t kind) {
    return (kind >= QX_STRKIT_DETECT_MD && kind <= QX_STRKIT_DETECT_VIDEOCUT) ||
           kind == QX_STRKIT_DETECT_PICTURE;
}

bool AreaKind(int32_t kind) {
    return kind == QX_STRKIT_DETECT_FAVOR || kind == QX_STRKIT_DETECT_VIDEOCUT;
}

}  // namespace

DetectCgiClient::~DetectCgiClient() {
    // Waits for a read in progress before any member is torn down.
    worker_.Stop();
}

int32_t DetectCgiClient::SetAddress(const CameraAddress& address) {
    std::lock_guard<std::mutex> hold(lock_);
    // The host is read only within the Host array, even when the array has no terminator.
    target_.host.assign(address.Host, strnlen(address.Host, sizeof address.Host));
    target_.port = uint16_t(address.Port);
    target_.channel = address.Channel;
    // An address without a host (a session back to no URL) is none.
    target_.set = address.Host[0] != '\0';
    return 0;
}

void DetectCgiClient::SetTimeouts(const CameraTimeouts& timeouts) {
    std::lock_guard<std::mutex> hold(lock_);
    target_.timeouts = timeouts;
}

DetectCgiClient::Target DetectCgiClient::Snapshot() {
    std::lock_guard<std::mutex> hold(lock_);
    return target_;
}

int32_t DetectCgiClient::Exchange(const Target& target, const std::string& path,
                                  std::string* body) {
    std::string request = CameraRequest(path, target.host.c_str());
    // Any nonzero result from CameraExchange becomes QX_STRKIT_ERR_CGI.
    return CameraExchange(target.host.c_str(), target.port, request, target.timeouts, body)
               ? QX_STRKIT_ERR_CGI
               : 0;
}

int32_t DetectCgiClient::ReadDetectAttr(int32_t kind, QX_STRKIT_DetectAttr* records,
                                        int32_t* count) {
    if (!Snapshot().set) return QX_STRKIT_ERR_NO_URL;
    if (records == nullptr || count == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    if (!ReadableKind(kind)) return QX_STRKIT_ERR_INVALID_ARG;
    // Returns the worker's answer: 0 when the read will run, or a busy error while another read is
    // claimed.
    return worker_.Submit([=, this] { RunRead(kind, records, count); });
}

void DetectCgiClient::RunRead(int32_t kind, QX_STRKIT_DetectAttr* records, int32_t* count) {
    // The snapshot is taken when the job runs, so an address changed after Submit is the one used.
    Target target = Snapshot();
    std::string body;
    // A failed read ends without the event: the caller learns it by its absence.
    if (Exchange(target, CgiReadTarget(kind, target.channel), &body) != 0) return;
    int32_t length = 0;
    // Picture reads always report 4, area reads report the *count the caller passed in, and region
    // reads report how many regions the reply named.
    if (kind == QX_STRKIT_DETECT_PICTURE) {
        ParsePictureReply(body, records);
        *count = 4;
        length = 4;
    } else if (AreaKind(kind)) {
        ParseAreaReply(body, records);
        length = *count;
    } else {
        length = ParseRegionReply(body, records);
        *count = length;
    }
    // The records are written: the next read may start, even from the event.
    worker_.Release();
    // The event carries no data, only the record count as its length.
    if (owner_ != nullptr) owner_->RaiseEvent(QX_STRKIT_EVENT_CGI_DONE, nullptr, length);
}

int32_t DetectCgiClient::WriteDetectAttr(int32_t kind, const QX_STRKIT_DetectAttr* records,
                                         int32_t count) {
    Target target = Snapshot();
    if (!target.set) return QX_STRKIT_ERR_NO_URL;
    if (records == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    if (count < 1) return QX_STRKIT_ERR_INVALID_ARG;
    if (kind < QX_STRKIT_DETECT_MD || kind > QX_STRKIT_DETECT_VIDEOCUT)
        return QX_STRKIT_ERR_INVALID_ARG;
    std::string body;
    // Area kinds write only records[0], whatever count is.
    if (AreaKind(kind)) {
        return Exchange(target, CgiAreaSetTarget(kind, records[0], target.channel), &body);
    }
    // Every name is checked before the first request goes out.
    std::string path;
    // For example, a bad name at index 2 sends nothing rather than writing records 0 and 1 first.
    for (int32_t i = 0; i < count; ++i) {
        if (!CgiRegionSetTarget(kind, records[i], target.channel, &path))
            return QX_STRKIT_ERR_INVALID_ARG;
    }
    for (int32_t i = 0; i < count; ++i) {
        // The result is not checked because the first pass already built this same target.
        CgiRegionSetTarget(kind, records[i], target.channel, &path);
        // Stops at the first failed exchange; the records before it stay written on the camera.
        if (Exchange(target, path, &body) != 0) return QX_STRKIT_ERR_CGI;
    }
    return 0;
}

int32_t DetectCgiClient::WriteDisplayAttr(int32_t kind, const QX_STRKIT_DetectAttr* settings) {
    Target target = Snapshot();
    if (!target.set) return QX_STRKIT_ERR_NO_URL;
    if (settings == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    // settings is read as four records; an unknown display kind gives an empty path and is refused
    // here.
    std::string path = CgiPictureSetTarget(kind, settings);
    if (path.empty()) return QX_STRKIT_ERR_INVALID_ARG;
    std::string body;
    return Exchange(target, path, &body);
}

}  // namespace strevo
