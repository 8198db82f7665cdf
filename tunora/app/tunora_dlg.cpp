/*
 * Runs the main window: it opens the library session, creates one page per panel-table entry, and
 * lists the pages in the tree. On a tree selection it hides the current page and shows the chosen
 * one after reading its values from the board. Pages report back through the StatusLine interface
 * that this dialog implements on its status static. The board address comes from the connection
 * file or its defaults and is passed to the session with QORA_SetUrl. WM_DESTROY frees the pages
 * before the session.
 */
#include "tunora_dlg.h"

#include "about_dlg.h"
#include "factory_panel.h"
#include "ip_setting_dlg.h"
#include "my_dialog.h"
#include "resource.h"
#include "winframe/app.h"
#include "winframe/text.h"

namespace {

// Height of both the title band and the bottom band, each drawn with the same bitmap.
constexpr int kBandHeight = 27;
// Where each page is placed in CreatePanels; its own template size is kept.
constexpr int kPageX = 232;
constexpr int kPageY = 60;
// The frames start below the title band and end above the bottom band.
constexpr int kFrameTop = kBandHeight + 8;
constexpr int kFrameGap = 4;
constexpr int kTreeFrameX = 12;
constexpr int kTreeFrameWidth = 190;
constexpr int kPageFrameX = 210;
constexpr int kRightMargin = 16;
// The row of the connection button and the format combo, inside the page
// frame above the page.
constexpr int kToolRowY = kFrameTop + 3;
constexpr int kToolRowHeight = 19;

}  // namespace

CTunoraDlg::CTunoraDlg(std::string connectionFile)
    : wf::Dialog(IDD_TUNORA_DIALOG), connectionFile_(std::move(connectionFile)) {
    // Loaded at the default size; if loading fails, icon_ stays null and the destructor skips it.
    icon_ = static_cast<HICON>(::LoadImageA(wf::ResourceInstance(), MAKEINTRESOURCEA(IDI_LOGO),
                                            IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
}

CTunoraDlg::~CTunoraDlg() {
    // Also run on WM_DESTROY; a second run finds the map empty.
    DestroyPanels();
    if (icon_ != nullptr) ::DestroyIcon(icon_);
}

CTreePanelDlg* CTunoraDlg::Page(qxTREEPANEL_E type) const {
    auto it = pages_.find(type);
    return it == pages_.end() ? nullptr : it->second;
}

void CTunoraDlg::ShowStatus(int32_t stringId) {
    status_.SetText(wf::String::Load(static_cast<UINT>(stringId)).c_str());
    // The status static's screen rectangle is mapped to dialog coordinates and invalidated there,
    // so the dialog repaints behind the hollow-brush static and the old text is erased.
    RECT r = status_.WindowRect();
    ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
    ::InvalidateRect(Handle(), &r, TRUE);
}

void CTunoraDlg::ShowStatusFormat(int32_t stringId, const char* caption) {
    wf::String format = wf::String::Load(static_cast<UINT>(stringId));
    status_.SetText(wf::String::Format(format.c_str(), caption).c_str());
    RECT r = status_.WindowRect();
    ::MapWindowPoints(nullptr, Handle(), reinterpret_cast<POINT*>(&r), 2);
    ::InvalidateRect(Handle(), &r, TRUE);
}

void CTunoraDlg::ShowPanel(qxTREEPANEL_E type) {
    CTreePanelDlg* page = Page(type);
    // Choosing the page already shown neither re-reads nor reports.
    if (page == nullptr || page == current_) return;
    if (current_ != nullptr) current_->Show(SW_HIDE);
    // The combo follows the page being shown, since each page keeps its own format.
    format_.SetCurSel(page->ValueFormat() != 0 ? 1 : 0);
    int32_t status = tunora::kStatusNetDisconnected;
    // Without a session nothing can be read: the page shows what it has.
    if (handle_ != nullptr) {
        int32_t first = page->GetValues();
        // A failed first read is tried once more, and both results go to StatusAfterRead; after a
        // successful first read, 0 is passed as the second result and no second read is made. For
        // example, a first result of -1 leads to a second GetValues call.
        status = tunora::StatusAfterRead(first, first == 0 ? 0 : page->GetValues());
    }
    std::string failedWrite;
    // A value the page wrote back while it was read and that did not reach
    // the board must not be hidden by "Get Values Success.".
    if (page->TakeWriteBackFailure(&failedWrite) && status == tunora::kStatusGetValuesSuccess) {
        ShowStatusFormat(tunora::kStatusSetFail, failedWrite.c_str());
    } else {
        ShowStatus(status);
    }
    page->Show(SW_SHOW);
    current_ = page;
}

int32_t CTunoraDlg::LoadConnectionFile() {
    tunora::ConnectionSettings settings;
    // On success only the three connection fields are taken; nothing is written.
    if (tunora::LoadConnectionFile(connectionFile_, &settings)) {
        addressText_ = settings.addressText;
        portText_ = settings.portText;
        port_ = settings.port;
        return 1;
    }
    // The defaults are used from memory: written once for the library's
    // next start, never read back here, so a drive that cannot be written
    // cannot make this loop.
    CDLG_IPSetting defaults(nullptr, connectionFile_);
    defaults.SaveConnectionFile();
    addressText_ = defaults.addressText;
    portText_ = defaults.portText;
    // The port is the library's constant, not parsed from the default port text.
    port_ = QORA_BOARD_PORT;
    return 0;
}

void CTunoraDlg::ShowAddress() {
    address_.SetText(wf::String::Format("%s:%s", addressText_.c_str(), portText_.c_str()).c_str());
}

void CTunoraDlg::ApplyConnection() {
    LoadConnectionFile();
    if (handle_ != nullptr) QORA_SetUrl(handle_, addressText_.c_str(), port_);
    ShowAddress();
    ::RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ERASE | RDW_INVALIDATE);
    if (current_ != nullptr && handle_ != nullptr) {
        current_->GetValues();
        // No status follows this read, so a write-back failure noted by it
        // must not surface at the next, unrelated showing.
        std::string ignored;
        current_->TakeWriteBackFailure(&ignored);
    }
}

void CTunoraDlg::OpenIpSetting() {
    // Pre-filled with the texts in use; the dialog's own result is not looked at here.
    CDLG_IPSetting dialog(this, connectionFile_);
    dialog.addressText = addressText_;
    dialog.portText = portText_;
    dialog.DoModal(Handle());
}

void CTunoraDlg::AddAboutItem() {
    wf::String about = wf::String::Load(IDS_ABOUTBOX);
    HMENU menu = ::GetSystemMenu(Handle(), FALSE);
    if (menu == nullptr || about.empty()) return;
    ::AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(menu, MF_STRING, IDM_ABOUTBOX, about.c_str());
}

void CTunoraDlg::LayOut() {
    RECT client = ClientRect();
    int w = client.right;
    ::MoveWindow(Item(IDC_LOGO), 1, 1, 24, 24, TRUE);
    ::MoveWindow(Item(IDC_TITLE), 30, 5, 125, 21, TRUE);
    // Right-aligned on the client width: for w = 800, close spans 770 to 793 and minimise spans
    // 749 to 770, touching it.
    close_.Move(w - 30, 4, 23, 19);
    minimise_.Move(w - 51, 4, 21, 19);
    // The format combo and the connection button sit in a row of their own
    // above the page: below the title band, inside the page frame.
    format_.Move(w - 100, kToolRowY, 80, 60);
    ::MoveWindow(Item(IDC_IP_SETTING), kPageX, kToolRowY, 74, kToolRowHeight, TRUE);
    // For a client bottom of 600: 600 - 27 - 4 = 569, so each frame is 569 - 35 = 534 high.
    int frameBottom = client.bottom - kBandHeight - kFrameGap;
    ::MoveWindow(Item(IDC_TREE_FRAME), kTreeFrameX, kFrameTop, kTreeFrameWidth,
                 frameBottom - kFrameTop, TRUE);
    ::MoveWindow(Item(IDC_PAGE_FRAME), kPageFrameX, kFrameTop, w - kRightMargin - kPageFrameX,
                 frameBottom - kFrameTop, TRUE);
    // The tree fills its frame below the frame's top line.
    ::MoveWindow(Item(IDC_PAGE_TREE), kTreeFrameX + 5, kFrameTop + 10, kTreeFrameWidth - 10,
                 frameBottom - kFrameTop - 15, TRUE);
}

void CTunoraDlg::CreatePanels() {
    wf::Bitmap strip;
    // 16-pixel images, with room for 2 and growth by 6; magenta in the strip is the mask. Without
    // images the tree still gets its items.
    if (images_.Create(16, 16, ILC_COLOR32 | ILC_MASK, 2, 6) &&
        strip.LoadResource(IDB_TREE_IMAGES)) {
        images_.AddMasked(strip, RGB(255, 0, 255));
        tree_.SetImageList(images_.Get());
    }
    auto* factory = new CFactoryPanel();
    for (const tunora::PanelEntry& entry : tunora::PanelTable) {
        CTreePanelDlg* page = factory->CreatePanel(static_cast<int32_t>(entry.type));
        if (page == nullptr) continue;
        // A page whose template fails to create is deleted and left out of both the map and the
        // tree.
        if (!page->CreateFromTemplate(entry.templateId, Handle())) {
            delete page;
            continue;
        }
        pages_[static_cast<int32_t>(entry.type)] = page;
        RECT r = page->WindowRect();
        page->Move(kPageX, kPageY, r.right - r.left, r.bottom - r.top);
        // Each page copies handle_ now, so the session must be open before this runs.
        page->SetHandle(handle_);
        page->SetValueFormat(valueFormat_);
        // The item's lParam is the page type that OnNotify hands to ShowPanel; image 0 is shown
        // unselected and image 1 selected.
        tree_.InsertItem(page->PageName().c_str(), 0, 1, static_cast<LPARAM>(entry.type));
    }
    // Shows and reads the first table entry's page; if that page was not created, nothing is
    // shown.
    ShowPanel(static_cast<qxTREEPANEL_E>(tunora::PanelTable[0].type));
    delete factory;
}

bool CTunoraDlg::OnInitDialog() {
    AddAboutItem();
    ::SendMessageA(Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
    ::SendMessageA(Handle(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
    tree_.Attach(Item(IDC_PAGE_TREE));
    format_.Attach(Item(IDC_VALUE_FORMAT));
    status_.Attach(Item(IDC_STATUS_LINE));
    address_.Attach(Item(IDC_ADDRESS_LABEL));
    close_.SubclassDlgItem(IDC_CLOSE, Handle());
    minimise_.SubclassDlgItem(IDC_MINIMISE, Handle());
    topBand_.LoadResource(IDB_TITLE_LEFT);

    // A nonzero result is a failed start: the dialog runs without a session, and pages report
    // disconnected.
    if (OpenSession(&handle_) != 0) handle_ = nullptr;
    close_.SetBitmaps(IDB_CLOSE, IDB_CLOSE_HOVER);
    minimise_.SetBitmaps(IDB_MINIMISE, IDB_MINIMISE_HOVER);
    format_.AddString("hex");
    format_.AddString("decimal");
    // Combo index 0 is hex and matches valueFormat_ 0; index 1 is decimal, format 1.
    format_.SetCurSel(0);
    valueFormat_ = 0;
    LayOut();
    CreatePanels();
    ::ShowWindow(Item(IDC_REFRESH), SW_HIDE);
    LoadConnectionFile();
    if (handle_ != nullptr) QORA_SetUrl(handle_, addressText_.c_str(), port_);
    ShowAddress();
    return true;
}

void CTunoraDlg::Paint() {
    wf::PaintDc dc(Handle());
    RECT client = ClientRect();
    if (::IsIconic(Handle())) {
        ::SendMessageA(Handle(), WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.Get()), 0);
        // Centres the icon, with an odd difference rounded up: a difference of 5 pixels gives an
        // offset of 3.
        int x = (client.right - ::GetSystemMetrics(SM_CXICON) + 1) / 2;
        int y = (client.bottom - ::GetSystemMetrics(SM_CYICON) + 1) / 2;
        ::DrawIcon(dc, x, y, icon_);
        return;
    }
    dc.FillSolidRect(client, kPageBackground);
    // The bottom band shows the top band's picture.
    dc.DrawBitmapStretched(topBand_, RECT{0, 0, client.right, kBandHeight});
    dc.DrawBitmapStretched(topBand_,
                           RECT{0, client.bottom - kBandHeight, client.right, client.bottom});
}

LRESULT CTunoraDlg::ColourStatic(HDC dc) {
    // The font is made once, on the first static coloured, and kept for the dialog's life.
    if (!staticFont_) staticFont_ = wf::Font::Create("Arial", 15, FW_BOLD);
    ::SetTextColor(dc, RGB(0, 0, 0));
    ::SetBkMode(dc, TRANSPARENT);
    ::SelectObject(dc, staticFont_);
    // A hollow brush leaves the dialog's painted background visible behind the static's text.
    return reinterpret_cast<LRESULT>(wf::HollowBrush());
}

void CTunoraDlg::DestroyPanels() {
    for (auto& [type, page] : pages_) {
        // Each window is destroyed before its object is deleted; current_ is then cleared so it
        // cannot point at a deleted page.
        if (page->Handle() != nullptr) ::DestroyWindow(page->Handle());
        delete page;
    }
    pages_.clear();
    current_ = nullptr;
}

bool CTunoraDlg::PreTranslateMessage(MSG* msg) {
    // Enter and Escape key presses are swallowed before dialog processing, so neither closes the
    // main dialog.
    if (msg->message == WM_KEYDOWN && (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        return true;
    }
    return wf::Dialog::PreTranslateMessage(msg);
}

bool CTunoraDlg::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_PAINT:
            Paint();
            return true;
        case WM_QUERYDRAGICON:
            m.result = reinterpret_cast<LRESULT>(icon_);
            return true;
        case WM_CTLCOLORSTATIC:
            m.result = ColourStatic(reinterpret_cast<HDC>(m.wParam));
            return true;
        case WM_LBUTTONDOWN:
            DragByTopBand(Handle(), m);
            return false;
        case WM_SYSCOMMAND:
            // The low four bits of the command are the system's own and are masked off.
            if ((m.wParam & 0xFFF0) != IDM_ABOUTBOX) return false;
            CAboutDlg().DoModal(Handle());
            return true;
        case WM_DESTROY:
            // Pages go before the session, so none is left holding a closed handle.
            DestroyPanels();
            if (handle_ != nullptr) QORA_DeInit(handle_);
            handle_ = nullptr;
            return false;
        default:
            return wf::Dialog::OnMessage(m);
    }
}

bool CTunoraDlg::OnCommand(UINT id, UINT code, HWND control) {
    switch (id) {
        case IDC_VALUE_FORMAT:
            if (code != CBN_SELCHANGE || current_ == nullptr) return false;
            // Only the current page changes format; the others keep theirs until they are shown.
            current_->SetValueFormat(format_.CurSel() != 0 ? 1 : 0);
            return true;
        case IDC_IP_SETTING:
            if (code != BN_CLICKED) return false;
            OpenIpSetting();
            return true;
        case IDC_CLOSE:
            if (code != STN_CLICKED) return false;
            // Ending the dialog ends the program, since the application returns after DoModal.
            EndDialog(IDOK);
            return true;
        case IDC_MINIMISE:
            if (code != STN_CLICKED) return false;
            Show(SW_MINIMIZE);
            return true;
        default:
            return false;
    }
}

bool CTunoraDlg::OnNotify(UINT id, NMHDR* header, LRESULT* result) {
    if (id != IDC_PAGE_TREE) return false;
    // The tree may send either the ANSI or the wide notification; both carry the page type in
    // itemNew.lParam.
    if (header->code == TVN_SELCHANGEDA) {
        ShowPanel(
            static_cast<qxTREEPANEL_E>(reinterpret_cast<NMTREEVIEWA*>(header)->itemNew.lParam));
        return true;
    }
    if (header->code == TVN_SELCHANGEDW) {
        ShowPanel(
            static_cast<qxTREEPANEL_E>(reinterpret_cast<NMTREEVIEWW*>(header)->itemNew.lParam));
        return true;
    }
    return false;
}
