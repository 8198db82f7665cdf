// The control's diagnostic log: plain lines, no time stamps, started empty
// by every panel. Its lines carry text a web page or a camera chose (module
// paths, detection counts), so no control character reaches the file as it
// came, and the file stays under a limit (as the streaming library's own
// log does) however often a page makes the control write to it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

namespace panoctl {

constexpr uint64_t kPanelLogLimit = 2u * 1024u * 1024u;
// A line longer than this is cut (its text, before the line end).
constexpr size_t kPanelLogLineBytes = 1024;

class PanelLog {
public:
    PanelLog() = default;
    PanelLog(const PanelLog&) = delete;
    PanelLog& operator=(const PanelLog&) = delete;
    ~PanelLog() { Close(); }

    // Opens the file at nativePath empty; without it nothing is logged.
    bool Open(const std::string& nativePath, uint64_t limit = kPanelLogLimit);
    void Close();
    // One line. A trailing CR LF is the line's own end (one is added when
    // it has none); any other control character is written escaped.
    void WriteLine(std::string_view line);

private:
    std::mutex lock_;
    FILE* file_ = nullptr;  // guarded by lock_
    std::string path_;
    uint64_t limit_ = kPanelLogLimit;
};

// What WriteLine writes for line: escaped, cut, with its line end.
std::string PanelLogText(std::string_view line);

}  // namespace panoctl
