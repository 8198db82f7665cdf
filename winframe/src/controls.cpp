/*
 * Implements the control wrappers whose work is more than one message: reading item text, building
 * the insert and tool records, and answering tooltip text requests. Most functions fill a zeroed
 * ANSI record and send it with the wrapper's Send. Tooltip tools are registered under the owner
 * stored by ToolTip::Create, so Create must run before any AddTool, UpdateTipText or AddChildTools
 * call.
 */
#include "winframe/controls.h"

#include <vector>

namespace wf {

std::string ComboBox::ItemText(int index) const {
    LRESULT length = Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(index));
    // CB_ERR stands for an index outside the list; the buffer is one char longer than the length,
    // to hold the terminator.
    if (length == CB_ERR || length < 0) return std::string();
    std::vector<char> text(static_cast<size_t>(length) + 1, '\0');
    Send(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
    return std::string(text.data());
}

ImageList::~ImageList() {
    if (list_ != nullptr) ImageList_Destroy(list_);
}

bool ImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
    if (list_ != nullptr) ImageList_Destroy(list_);
    list_ = ImageList_Create(cx, cy, flags, initial, grow);
    return list_ != nullptr;
}

HTREEITEM TreeView::InsertItem(const char* text, int image, int selectedImage, LPARAM data,
                               HTREEITEM parent, HTREEITEM after) const {
    TVINSERTSTRUCTA insert{};
    insert.hParent = parent;
    insert.hInsertAfter = after;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<char*>(text);
    insert.item.iImage = image;
    insert.item.iSelectedImage = selectedImage;
    insert.item.lParam = data;
    return reinterpret_cast<HTREEITEM>(Send(TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&insert)));
}

std::string TreeView::ItemText(HTREEITEM item) const {
    // Fixed 260-char buffer: longer item text comes back cut by the control.
    char text[260] = {};
    TVITEMA tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = text;
    tv.cchTextMax = sizeof(text);
    // A failed TVM_GETITEMA, such as for a null item, gives an empty string.
    if (!Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) return std::string();
    return std::string(text);
}

LPARAM TreeView::ItemData(HTREEITEM item) const {
    TVITEMA tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    // 0 is returned both on failure and for an item whose data is 0.
    if (!Send(TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv))) return 0;
    return tv.lParam;
}

int ListView::InsertColumn(int index, const char* heading, int width, int format) const {
    LVCOLUMNA column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    column.fmt = format;
    column.cx = width;
    column.pszText = const_cast<char*>(heading);
    return static_cast<int>(
        Send(LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}

int ListView::InsertItem(int index, const char* text) const {
    LVITEMA item{};
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<char*>(text);
    return static_cast<int>(Send(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

bool ListView::SetItemText(int item, int column, const char* text) const {
    LVITEMA lv{};
    lv.iSubItem = column;
    lv.pszText = const_cast<char*>(text);
    // True when the control accepted the text.
    return Send(LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv)) != 0;
}

std::string ListView::ItemText(int item, int column) const {
    char text[260] = {};
    LVITEMA lv{};
    lv.iSubItem = column;
    lv.pszText = text;
    lv.cchTextMax = sizeof(text);
    // The result is not checked; because the buffer starts zeroed, a missing item or column yields
    // an empty string.
    Send(LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&lv));
    return std::string(text);
}

bool IpAddress::Address(DWORD* address) const {
    // IPM_GETADDRESS returns the number of non-blank fields, so only all four filled counts as
    // success.
    return Send(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(address)) == 4;
}

bool ToolTip::Create(HWND owner) {
    // Stored first because every tool record names this owner as its window.
    owner_ = owner;
    HWND tip = ::CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr,
                                 WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                                 ::GetModuleHandleA(nullptr), nullptr);
    if (tip == nullptr) return false;
    Attach(tip);
    return true;
}

bool ToolTip::AddTool(HWND tool, const char* text) const {
    TTTOOLINFOA info{};
    // The first version's record size, which covers every field set here.
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    // With TTF_SUBCLASS the tooltip watches the tool's mouse messages itself, so RelayEvent is not
    // needed for these tools.
    info.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    info.hwnd = owner_;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = const_cast<char*>(text);
    return Send(TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&info)) != 0;
}

void ToolTip::UpdateTipText(HWND tool, const char* text) const {
    TTTOOLINFOA info{};
    info.cbSize = TTTOOLINFOA_V1_SIZE;
    info.hwnd = owner_;
    info.uId = reinterpret_cast<UINT_PTR>(tool);
    info.lpszText = const_cast<char*>(text);
    Send(TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&info));
}

void ToolTip::AddChildTools() const {
    // GW_CHILD and then GW_HWNDNEXT walk only the owner's direct children; grandchildren get no
    // tool.
    for (HWND child = ::GetWindow(owner_, GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        AddCallbackTool(child);
    }
}

bool IsToolTipTextRequest(const NMHDR* header) {
    return header->code == TTN_NEEDTEXTA || header->code == TTN_NEEDTEXTW;
}

HWND ToolTipWindow(const NMHDR* header) {
    if (!IsToolTipTextRequest(header)) return nullptr;
    // Both request records begin alike up to uFlags.
    auto* request = reinterpret_cast<const NMTTDISPINFOA*>(header);
    if ((request->uFlags & TTF_IDISHWND) == 0) return nullptr;
    // With TTF_IDISHWND, idFrom carries the tool's window handle.
    return reinterpret_cast<HWND>(header->idFrom);
}

bool AnswerToolTip(NMHDR* header, const std::string& text) {
    if (header->code == TTN_NEEDTEXTA) {
        auto* request = reinterpret_cast<NMTTDISPINFOA*>(header);
        // Only the pointer is stored, so text must stay alive until the tooltip has read it. A
        // null hinst makes lpszText count as a string, not as a resource id.
        request->lpszText = const_cast<char*>(text.c_str());
        request->hinst = nullptr;
        return true;
    }
    if (header->code == TTN_NEEDTEXTW) {
        // The wide request gets a copy in its own 80-character buffer.
        auto* request = reinterpret_cast<NMTTDISPINFOW*>(header);
        // Length -1 converts the terminator too. The capacity is 80 WCHARs, so text of 80 or more
        // characters does not fit and the call returns 0.
        int n = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, request->szText,
                                      static_cast<int>(sizeof(request->szText) / sizeof(WCHAR)));
        // A failed conversion shows an empty tip rather than a partly written one.
        if (n == 0) request->szText[0] = 0;
        // Index 79 is the last of the 80 WCHARs, so the buffer is always terminated.
        request->szText[79] = 0;
        request->lpszText = request->szText;
        request->hinst = nullptr;
        return true;
    }
    return false;
}

}  // namespace wf
