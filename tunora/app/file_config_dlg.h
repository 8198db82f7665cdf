// CFileConfigDlg: the page "Config File": one 32-bit board register read or
// written at an address, and the board's configuration file saved to or
// sent from a file on the PC. It reads nothing when shown.
#pragma once

#include <cstdint>
#include <map>

#include "tree_panel_dlg.h"

class CFileConfigDlg : public CTreePanelDlg {
public:
    CFileConfigDlg();

    void SetValueFormat(int32_t format) override;
    void InitControls() override;

    CEditSlider& AddressHigh() { return addressHigh_; }
    CEditSlider& AddressLow() { return addressLow_; }
    CEditSlider& Value() { return value_; }

protected:
    void BindControls() override;
    bool OnMessage(wf::Message& m) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    uint32_t Address();
    void ReadRegister();
    void WriteRegister();
    struct Transfer;
    void RunTransfer(const Transfer& transfer);
    void Download();
    void Upload();

    CEditSlider addressHigh_;
    CEditSlider addressLow_;
    CEditSlider value_;
    // The upper halves of the registers read, by address: a write changes
    // only the lower half the page shows.
    std::map<uint32_t, uint32_t> upperHalves_;
};
