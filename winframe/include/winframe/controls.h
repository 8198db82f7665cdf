// The standard controls, as thin wrappers over their messages. A wrapper is
// either attached to a template control (Attach) or takes it over
// (SubclassDlgItem) when a derived class handles its messages.
#pragma once

#include <string>

#include "winframe/gdi.h"
#include "winframe/window.h"

namespace wf {

class Static : public Window {
public:
    HBITMAP SetBitmap(HBITMAP bitmap) const {
        return reinterpret_cast<HBITMAP>(
            Send(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
    }
    HICON SetIcon(HICON icon) const {
        return reinterpret_cast<HICON>(
            Send(STM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
    }
};

class Button : public Window {
public:
    int Check() const { return static_cast<int>(Send(BM_GETCHECK)); }
    void SetCheck(int state) const { Send(BM_SETCHECK, static_cast<WPARAM>(state)); }
};

class Edit : public Window {
public:
    void SetLimitText(int chars) const { Send(EM_LIMITTEXT, static_cast<WPARAM>(chars)); }
    void SetReadOnly(bool readOnly) const { Send(EM_SETREADONLY, readOnly ? TRUE : FALSE); }
    void SelectAll() const { Send(EM_SETSEL, 0, -1); }
};

class ComboBox : public Window {
public:
    int AddString(const char* text) const {
        return static_cast<int>(Send(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    int Count() const { return static_cast<int>(Send(CB_GETCOUNT)); }
    int CurSel() const { return static_cast<int>(Send(CB_GETCURSEL)); }
    int SetCurSel(int index) const { return static_cast<int>(Send(CB_SETCURSEL, index)); }
    // Text of an item; empty for an index outside the list.
    std::string ItemText(int index) const;
    void SetItemHeight(int index, int height) const {
        Send(CB_SETITEMHEIGHT, static_cast<WPARAM>(index), height);
    }
    void ResetContent() const { Send(CB_RESETCONTENT); }
};

// An image list; owned, destroyed with the object.
class ImageList {
public:
    ImageList() = default;
    ~ImageList();
    ImageList(const ImageList&) = delete;
    ImageList& operator=(const ImageList&) = delete;

    bool Create(int cx, int cy, UINT flags, int initial, int grow);
    // Adds the images of a bitmap strip, key colour transparent.
    int AddMasked(HBITMAP bitmap, COLORREF key) const {
        return ImageList_AddMasked(list_, bitmap, key);
    }
    int Count() const { return ImageList_GetImageCount(list_); }
    HIMAGELIST Get() const { return list_; }

private:
    HIMAGELIST list_ = nullptr;
};

class TreeView : public Window {
public:
    HIMAGELIST SetImageList(HIMAGELIST list, int which = TVSIL_NORMAL) const {
        return reinterpret_cast<HIMAGELIST>(
            Send(TVM_SETIMAGELIST, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(list)));
    }
    HTREEITEM InsertItem(const char* text, int image, int selectedImage, LPARAM data,
                         HTREEITEM parent = TVI_ROOT, HTREEITEM after = TVI_LAST) const;
    HTREEITEM Root() const { return Next(nullptr, TVGN_ROOT); }
    HTREEITEM Next(HTREEITEM item, UINT how = TVGN_NEXT) const {
        return reinterpret_cast<HTREEITEM>(
            Send(TVM_GETNEXTITEM, how, reinterpret_cast<LPARAM>(item)));
    }
    HTREEITEM Selection() const { return Next(nullptr, TVGN_CARET); }
    bool Select(HTREEITEM item) const {
        return Send(TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)) != 0;
    }
    std::string ItemText(HTREEITEM item) const;
    LPARAM ItemData(HTREEITEM item) const;
    int Count() const { return static_cast<int>(Send(TVM_GETCOUNT)); }
};

// A list view in report view.
class ListView : public Window {
public:
    int InsertColumn(int index, const char* heading, int width, int format = LVCFMT_LEFT) const;
    int InsertItem(int index, const char* text) const;
    bool SetItemText(int item, int column, const char* text) const;
    std::string ItemText(int item, int column) const;
    int Count() const { return static_cast<int>(Send(LVM_GETITEMCOUNT)); }
    void DeleteAllItems() const { Send(LVM_DELETEALLITEMS); }
    DWORD SetExtendedStyle(DWORD style) const {
        return static_cast<DWORD>(Send(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style));
    }
};

class IpAddress : public Window {
public:
    // Host-order address; false when a field is blank.
    bool Address(DWORD* address) const;
    void SetAddress(DWORD address) const { Send(IPM_SETADDRESS, 0, static_cast<LPARAM>(address)); }
};

// A tooltip window with tools identified by window handle.
class ToolTip : public Window {
public:
    bool Create(HWND owner);
    bool AddTool(HWND tool, const char* text) const;
    // A tool whose text the owner supplies on TTN_NEEDTEXT (LPSTR_TEXTCALLBACK).
    bool AddCallbackTool(HWND tool) const { return AddTool(tool, LPSTR_TEXTCALLBACKA); }
    // Every direct child window of the owner as a callback tool.
    void AddChildTools() const;
    void UpdateTipText(HWND tool, const char* text) const;
    void Activate(bool active) const { Send(TTM_ACTIVATE, active ? TRUE : FALSE); }
    void RelayEvent(const MSG& msg) const {
        Send(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
    }

private:
    HWND owner_ = nullptr;
};

// Fills a tooltip text request (TTN_NEEDTEXTA or TTN_NEEDTEXTW) with text,
// which must outlive the request (the page's tooltip buffer). False for
// other notifications.
bool AnswerToolTip(NMHDR* header, const std::string& text);
// The tool of a tooltip text request when it is identified by its window
// handle (TTF_IDISHWND), else null.
HWND ToolTipWindow(const NMHDR* header);
bool IsToolTipTextRequest(const NMHDR* header);

}  // namespace wf
