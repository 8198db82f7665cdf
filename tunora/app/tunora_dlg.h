// CTunoraDlg: the main dialog. It owns the library session and the pages,
// lists the pages in a tree and shows one at a time (reading its values from
// the board), reports on the status line and keeps the board address.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "Tunolink.h"
#include "pic_static.h"
#include "status_line.h"
#include "tree_panel_dlg.h"
#include "tunora/connection_file.h"
#include "winframe/controls.h"
#include "winframe/dialog.h"
#include "winframe/gdi.h"

class CTunoraDlg : public wf::Dialog, public StatusLine {
public:
    explicit CTunoraDlg(std::string connectionFile = tunora::kConnectionFilePath);
    ~CTunoraDlg() override;

    void ShowStatus(int32_t stringId) override;
    void ShowStatusFormat(int32_t stringId, const char* caption) override;
    void ShowPanel(qxTREEPANEL_E type);
    // 1 when the file was read; 0 when it was missing (the defaults are
    // then used, and written once if the file can be made).
    int32_t LoadConnectionFile();
    void ApplyConnection();

    // For the program's tests and the run script.
    const std::string& AddressText() const { return addressText_; }
    const std::string& PortText() const { return portText_; }
    int32_t Port() const { return port_; }
    QORA_Handle Session() const { return handle_; }
    CTreePanelDlg* CurrentPage() const { return current_; }
    CTreePanelDlg* Page(qxTREEPANEL_E type) const;
    // Opens the connection settings modally, pre-filled.
    void OpenIpSetting();

    bool PreTranslateMessage(MSG* msg) override;

protected:
    // The library session; a seam so that a failing start can be tested.
    virtual int32_t OpenSession(QORA_Handle* handle) { return QORA_Init(handle); }

    bool OnInitDialog() override;
    bool OnMessage(wf::Message& m) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool OnNotify(UINT id, NMHDR* header, LRESULT* result) override;

private:
    void AddAboutItem();
    void LayOut();
    void CreatePanels();
    void ShowAddress();
    void Paint();
    LRESULT ColourStatic(HDC dc);
    void DestroyPanels();

    std::string connectionFile_;
    HICON icon_ = nullptr;
    std::string addressText_;
    std::string portText_;
    int32_t port_ = 0;
    std::map<int32_t, CTreePanelDlg*> pages_;
    CTreePanelDlg* current_ = nullptr;
    int32_t valueFormat_ = 0;
    QORA_Handle handle_ = nullptr;
    wf::TreeView tree_;
    wf::ImageList images_;
    wf::ComboBox format_;
    CPicStatic close_;
    CPicStatic minimise_;
    wf::Static status_;
    wf::Static address_;
    wf::Font staticFont_;
    wf::Bitmap topBand_;
};
