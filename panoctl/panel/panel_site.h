// What the parts of the live panel (its view, its set-up page, its record
// and talk buttons) may ask of the panel that owns them: its window, the
// managers it owns while its window lives, the active channel and the
// status texts. A part never reaches into another part; the panel passes
// what one needs of another as an argument.
#pragma once

#include <cstdint>
#include <string>

#include "winframe/win.h"

namespace videoarea {
class CPaneManager;
}

namespace panoctl {

// Codes the panel answers with besides 0 and the channel manager's own.
constexpr int32_t kPanelErrNoPanel = -1;
constexpr int32_t kPanelErrTooLong = int32_t(0xA1888010);
constexpr int32_t kPanelErrNotConnected = int32_t(0xA1888011);
constexpr int32_t kPanelErrTimerSet = int32_t(0xA1888019);
constexpr int32_t kPanelErrTimerKill = int32_t(0xA1888020);
// The user closed the record dialog without choosing a file.
constexpr int32_t kPanelErrCancelled = int32_t(0xA1888013);
// The user said no to talk a page's script asked for, or was still being
// asked.
constexpr int32_t kPanelErrRefused = int32_t(0xA1888015);

class ChannelManager;

class PanelSite {
public:
    // The panel's dialog window; null before it exists.
    virtual HWND PanelWindow() const = 0;
    // Between the dialog's initialisation and its end.
    virtual bool Initialised() const = 0;
    // Null outside the window's life.
    virtual ChannelManager* Channels() const = 0;
    virtual videoarea::CPaneManager* Panes() const = 0;
    // Slot of the active pane; -1 without panes.
    virtual int32_t GetActiveChannel() const = 0;
    // Status slot 0..2 under the video, from any thread.
    virtual int32_t SetStatusText(int32_t slot, const char* text) = 0;
    // 1 while the supervisor holds the slot connected.
    virtual int32_t GetConnected(int32_t slot) const = 0;
    // The slot's recording is to start again after a reconnect.
    virtual bool ResumingRecord(int32_t slot) const = 0;
    // A line (with its line break) for the control's log.
    virtual void Log(const std::string& line) = 0;

protected:
    ~PanelSite() = default;
};

}  // namespace panoctl
