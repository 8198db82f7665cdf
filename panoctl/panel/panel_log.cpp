/*
 * Turns log lines into escaped, length-capped text and appends them to one file under a mutex.
 * WriteLine formats outside the lock, then lets KeepLogUnder act on the file against the limit
 * before writing and flushing each line. Until Open succeeds, or after Close, lines are dropped.
 */
#include "panel/panel_log.h"

#include "platform/log_file.h"
#include "platform/text.h"

namespace panoctl {

std::string PanelLogText(std::string_view line) {
    if (line.size() >= 2 && line.substr(line.size() - 2) == "\r\n") line.remove_suffix(2);
    std::string text = plat::EscapeControls(line);
    if (text.size() > kPanelLogLineBytes) {
        // Cut before an escape rather than through one.
        size_t cut = kPanelLogLineBytes;
        const size_t escape = text.rfind('\\', cut);
        // A backslash in the last four bytes before the cut counts as a split escape: with a
        // backslash at 1022 the text ends at 1022, while one at 1020 leaves the cut at 1024.
        if (escape != std::string::npos && escape + 4 > cut) cut = escape;
        text.resize(cut);
        text += "...";
    }
    return text + "\r\n";
}

bool PanelLog::Open(const std::string& nativePath, uint64_t limit) {
    std::lock_guard<std::mutex> hold(lock_);
    // Reopening closes any earlier file first, and "wb" starts the new one empty.
    if (file_ != nullptr) std::fclose(file_);
    path_ = nativePath;
    limit_ = limit;
    file_ = std::fopen(nativePath.c_str(), "wb");
    return file_ != nullptr;
}

void PanelLog::Close() {
    std::lock_guard<std::mutex> hold(lock_);
    if (file_ != nullptr) std::fclose(file_);
    file_ = nullptr;
}

void PanelLog::WriteLine(std::string_view line) {
    const std::string text = PanelLogText(line);
    std::lock_guard<std::mutex> hold(lock_);
    plat::KeepLogUnder(&file_, path_, "wb", limit_, text.size());
    if (file_ == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

}  // namespace panoctl
