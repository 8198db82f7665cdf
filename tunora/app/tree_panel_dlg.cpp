/*
 * Gives every tuning page its shared plumbing: the session handle and value format it works with,
 * status reports sent to a parent window that is a StatusLine, a tooltip built on the first
 * pointer over the page's child controls, and the page background. The write helpers call the
 * library setter with handle_ and report success or failure under the control's caption. Reread
 * waits through the process-wide pause before calling the getter, and a harness may swap that
 * pause with SetRereadPause.
 */
#include "tree_panel_dlg.h"

#include "resource.h"
#include "status_line.h"
#include "winframe/gdi.h"
#include "winframe/text.h"

namespace {

void SleepOnTheUiThread(uint32_t ms) {
    ::Sleep(ms);
}

// Shared by every page; starts as the blocking sleep.
CTreePanelDlg::Pause gRereadPause = SleepOnTheUiThread;

}  // namespace

CTreePanelDlg::Pause CTreePanelDlg::SetRereadPause(Pause pause) {
    Pause previous = gRereadPause;
    // Null restores the sleep, so a harness can undo its own pause by passing back the one
    // returned.
    gRereadPause = pause != nullptr ? pause : SleepOnTheUiThread;
    return previous;
}

void CTreePanelDlg::SetValueFormat(int32_t format) {
    if (format != valueFormat_) valueFormat_ = format;
}

// A page without tooltips answers with no text but marks the request as handled.
BOOL CTreePanelDlg::OnToolTipNotify(UINT id, NMHDR* header, LRESULT* result) {
    *result = 0;
    return TRUE;
}

void CTreePanelDlg::ReportStatus(int32_t stringId, const char* caption) const {
    HWND parent = Parent();
    // Without a StatusLine parent (the main dialog is one) the report is dropped.
    auto* line = dynamic_cast<StatusLine*>(wf::Window::FromHandle(parent));
    if (parent == nullptr || line == nullptr) return;
    if (caption != nullptr) {
        line->ShowStatusFormat(stringId, caption);
    } else {
        line->ShowStatus(stringId);
    }
}

bool CTreePanelDlg::OnInitDialog() {
    // Members are bound before the child list is taken and before InitControls, which works
    // through them.
    BindControls();
    // The tooltip itself comes with the first pointer over the page (a
    // top-level window per page costs every dialog's opening and closing);
    // its tools are the controls the page has now.
    for (HWND child = ::GetWindow(Handle(), GW_CHILD); child != nullptr;
         child = ::GetWindow(child, GW_HWNDNEXT)) {
        tipTools_.push_back(child);
    }
    InitControls();
    return true;
}

void CTreePanelDlg::CreateTip() {
    // Made once; a failed Create leaves the handle null, so the next WM_SETCURSOR tries again.
    if (tip_.Handle() != nullptr || !tip_.Create(Handle())) return;
    // Callback tools: each text is asked for through OnNotify when it is about to show.
    for (HWND tool : tipTools_) tip_.AddCallbackTool(tool);
    tip_.Activate(true);
}

bool CTreePanelDlg::OnMessage(wf::Message& m) {
    switch (m.id) {
        case WM_PAINT: {
            wf::PaintDc dc(Handle());
            dc.FillSolidRect(ClientRect(), kPageBackground);
            return true;
        }
        case WM_CTLCOLORSTATIC:
            m.result = PageStaticColour(m.wParam);
            return true;
        case WM_SETCURSOR:
            // Default handling still follows, so the cursor is set as usual.
            CreateTip();
            return wf::Dialog::OnMessage(m);
        default:
            return wf::Dialog::OnMessage(m);
    }
}

bool CTreePanelDlg::OnNotify(UINT id, NMHDR* header, LRESULT* result) {
    if (!wf::IsToolTipTextRequest(header)) return false;
    return OnToolTipNotify(id, header, result) != FALSE;
}

void CTreePanelDlg::InitEditSlider(CEditSlider& control, UINT tooltipId, uint32_t maximum) {
    control.Init("", 0, tooltipId, maximum);
    CBitmapSlider& slider = control.Slider();
    slider.SetChannelBitmaps(IDB_SLIDER_CHANNEL, 0, FALSE, 0, 0, 0);
    slider.SetThumbBitmaps(IDB_SLIDER_THUMB, 0, TRUE, 0xFF000000, 0, 0);
    slider.ShowFocusRect(FALSE, FALSE);
}

int32_t CTreePanelDlg::WriteCheck(const wf::Button& box, QoraSetter set) {
    // Any state other than checked, indeterminate included, writes 0.
    int32_t state = box.Check() == BST_CHECKED ? 1 : 0;
    int32_t result = set(handle_, state);
    ReportStatus(result == 0 ? tunora::kStatusSetSuccess : tunora::kStatusSetFail,
                 box.Text().c_str());
    return result;
}

int32_t CTreePanelDlg::WriteValue(const CEditSlider& control, QoraSetter set, LPARAM value) {
    int32_t result = set(handle_, static_cast<int32_t>(value));
    ReportStatus(result == 0 ? tunora::kStatusSetSuccess : tunora::kStatusSetFail,
                 control.Text().c_str());
    return result;
}

int32_t CTreePanelDlg::Reread(uint32_t sleepMs, QoraGetter get, CEditSlider& control) {
    // The pause runs even for 0 ms, giving the board time to derive the value before it is read.
    gRereadPause(sleepMs);
    int32_t value = 0;
    int32_t result = get(handle_, &value);
    if (result == 0) {
        control.SetValue(static_cast<uint32_t>(value));
    } else {
        // Zero is not what the board holds: keep the last shown value.
        ReportStatus(tunora::kStatusGetValuesFail, nullptr);
    }
    return result;
}

BOOL CTreePanelDlg::AnswerToolTipFromTable(NMHDR* header, const UINT (*table)[2], size_t rows,
                                           LRESULT* result) {
    return AnswerToolTipFor(header, result, [&](UINT id) -> UINT {
        for (size_t i = 0; i < rows; ++i) {
            // Rows are control id, then string id; the first match wins, and no match gives 0 and
            // so no answer.
            if (table[i][0] == id) return table[i][1];
        }
        return 0;
    });
}

BOOL CTreePanelDlg::AnswerToolTipFor(NMHDR* header, LRESULT* result,
                                     const std::function<UINT(UINT)>& stringOf) {
    *result = 0;
    HWND tool = wf::ToolTipWindow(header);
    if (tool == nullptr) return FALSE;
    UINT stringId = stringOf(static_cast<UINT>(::GetDlgCtrlID(tool)));
    if (stringId == 0) return FALSE;
    // Held in a member, so the text outlives this call.
    tooltipBuffer_ = wf::String::Load(stringId);
    wf::AnswerToolTip(header, tooltipBuffer_);
    return TRUE;
}

bool CTreePanelDlg::TakeWriteBackFailure(std::string* name) {
    if (!writeBackFailed_) return false;
    *name = writeBackFailure_;
    writeBackFailed_ = false;
    return true;
}

std::string CTreePanelDlg::ControlText(UINT id) const {
    // Zeroed so that a failed read gives an empty string; captions past 255 characters are cut.
    char text[256] = {};
    ::GetWindowTextA(Item(id), text, sizeof(text));
    return text;
}
