// CExposureDlg: the page "Exposure": automatic-exposure limits, the manual
// exposure switch with its time, and the 7 x 9 table of AE zone weights,
// edited cell by cell.
#pragma once

#include <array>
#include <string>

#include "list_ctl_edt.h"
#include "row_table_page.h"

class CExposureDlg : public CRowTablePage {
public:
    static constexpr int kZoneRows = 7;
    static constexpr int kZoneColumns = 9;

    CExposureDlg();
    static const PageTable& Rows();

    int32_t GetValues() override;
    bool PreTranslateMessage(MSG* msg) override;
    CListCtlEdt& Zones() { return zones_; }

protected:
    void BindCustom() override;
    void InitCustom() override;
    void ShowCustom(const PageRow& row, uint32_t value) override;
    void SetCustomFormat(int32_t format) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;
    bool OnMessage(wf::Message& m) override;

private:
    std::string ZoneText(uint32_t weight) const;
    void ShowZone(int row, int column, const std::string& text);
    void OnCellEdited(int row, int column);
    void ShowTime(uint32_t value);
    void CommitTime();

    CListCtlEdt zones_;
    // What each cell and the time edit showed last, for a refused or failed
    // edit to return to.
    std::array<std::string, kZoneRows * kZoneColumns> zoneTexts_;
    std::string timeText_;
};
