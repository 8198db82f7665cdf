// CTreePanelDlg: the base of the tuning pages. It keeps what the main dialog
// needs to drive every page alike (type, name, session, display format), the
// four page operations, the common background, and the pattern by which a
// page writes one control to the board and reports it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Tunolink.h"
#include "edit_slider.h"
#include "page_colours.h"
#include "page_row.h"
#include "tunora/panel_table.h"
#include "winframe/controls.h"
#include "winframe/dialog.h"

class CTreePanelDlg : public wf::Dialog {
public:
    explicit CTreePanelDlg(UINT templateId) : wf::Dialog(templateId) {}

    virtual int32_t GetValues() { return 0; }
    virtual void SetValueFormat(int32_t format);
    virtual void InitControls() {}
    virtual BOOL OnToolTipNotify(UINT id, NMHDR* header, LRESULT* result);

    int32_t ValueFormat() const { return valueFormat_; }
    void SetHandle(QORA_Handle handle) { handle_ = handle; }
    QORA_Handle Session() const { return handle_; }
    qxTREEPANEL_E PanelType() const { return panelType_; }
    void SetPanelType(qxTREEPANEL_E type) { panelType_ = type; }
    const std::string& PageName() const { return pageName_; }
    void SetPageName(const std::string& name) { pageName_ = name; }

    // To the main dialog's status line; with a caption the string is a
    // format for it.
    void ReportStatus(int32_t stringId, const char* caption) const;
    // The status name of a write the page made while it was read (a value
    // written back) and that failed; false when there was none. Taking it
    // clears it.
    bool TakeWriteBackFailure(std::string* name);

    // The pause before a dependent value is read back (its length comes from
    // the page's table). A harness that checks what is read, not how long
    // the board is given, puts its own in; returns the one it replaces.
    using Pause = void (*)(uint32_t ms);
    static Pause SetRereadPause(Pause pause);

protected:
    bool OnMessage(wf::Message& m) override;
    bool OnNotify(UINT id, NMHDR* header, LRESULT* result) override;
    bool OnInitDialog() override;
    // The binding of the page's members to its template controls.
    virtual void BindControls() {}
    // Enter and Escape never close a page.
    void OnOK() override {}
    void OnCancel() override {}

    // The page pattern: set-up of one edit-slider with the program's slider
    // bitmaps.
    void InitEditSlider(CEditSlider& control, UINT tooltipId, uint32_t maximum);
    // Writes a check box's state and reports it under its caption.
    int32_t WriteCheck(const wf::Button& box, QoraSetter set);
    // Writes an edit-slider's new value and reports it under its caption.
    int32_t WriteValue(const CEditSlider& control, QoraSetter set, LPARAM value);
    // A value the board derives from a write: read back after a pause. A
    // failed read keeps what the control shows and reports the failure.
    int32_t Reread(uint32_t sleepMs, QoraGetter get, CEditSlider& control);
    // A tooltip request answered from the string table.
    BOOL AnswerToolTipFromTable(NMHDR* header, const UINT (*table)[2], size_t rows,
                                LRESULT* result);
    // The same with the string id given by a function of the control id (0:
    // none).
    BOOL AnswerToolTipFor(NMHDR* header, LRESULT* result,
                          const std::function<UINT(UINT)>& stringOf);
    void NoteWriteBackFailure(const std::string& name) {
        writeBackFailure_ = name;
        writeBackFailed_ = true;
    }
    // The window text of a control of the page (its template caption).
    std::string ControlText(UINT id) const;

    QORA_Handle handle_ = nullptr;
    int32_t valueFormat_ = 0;

private:
    void CreateTip();

    qxTREEPANEL_E panelType_ = qxTREEPANEL_NONE;
    std::string pageName_;
    std::string tooltipBuffer_;
    std::string writeBackFailure_;
    bool writeBackFailed_ = false;
    wf::ToolTip tip_;
    // The page's own controls, the tools of its tooltip.
    std::vector<HWND> tipTools_;
};
