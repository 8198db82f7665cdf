// The main dialog against a board simulator on a free loopback address: the
// fixture of the tuning program's window tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "boardsim/board_simulator.h"
#include "edit_slider.h"
#include "gui_support.h"
#include "tree_panel_dlg.h"
#include "tunora_dlg.h"

namespace tunora_test {

class BoardDialogTest : public ::testing::Test {
public:
    static constexpr unsigned kWaitMs = 10000;

protected:
    void SetUp() override;
    void TearDown() override;

    // The address as the address label shows it ("127.0.0.N:8000").
    std::string BoardAddressText() const;
    uint16_t BoardPort() const { return port_; }

    void Open(CTunoraDlg& dialog);
    // A control of a page, and the parts of a page's edit-slider.
    HWND PageItem(CTunoraDlg& dialog, UINT id, qxTREEPANEL_E type = qxTREEPANEL_TOP);
    HWND EditOf(CTunoraDlg& dialog, UINT id, qxTREEPANEL_E type = qxTREEPANEL_TOP);
    HWND SliderOf(CTunoraDlg& dialog, UINT id, qxTREEPANEL_E type = qxTREEPANEL_TOP);
    std::string Status(CTunoraDlg& dialog);
    // Types text into an edit-slider and presses Return, as a user would.
    void Type(CTunoraDlg& dialog, UINT id, const char* text, qxTREEPANEL_E type = qxTREEPANEL_TOP);
    // Clicks a check box of a page.
    void Click(CTunoraDlg& dialog, UINT id, qxTREEPANEL_E type);
    // Exchanges until the next one the board will count.
    uint32_t NextExchange() const;

    boardsim::BoardSimulator board_;
    std::vector<HWND> opened_;
    // The pauses the pages took before re-reading, in milliseconds.
    std::vector<uint32_t> rereadPauses_;
    CTreePanelDlg::Pause previousPause_ = nullptr;
    bool socketsStarted_ = false;
    uint16_t port_ = 0;
    uint8_t host_ = 0;  // the board's address is 127.0.0.host_
};

// Asks a window for the tooltip text of one of its tools, as a tooltip does.
std::string ToolTipText(HWND owner, HWND tool);

}  // namespace tunora_test
