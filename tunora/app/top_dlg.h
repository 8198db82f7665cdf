// CTopDlg: the page "Top": Bayer start colour, pipeline bypasses, firmware
// freeze, frame-rate controls and picture adjustments.
#pragma once

#include "row_table_page.h"

class CTopDlg : public CRowTablePage {
public:
    CTopDlg();
    static const PageTable& Rows();

protected:
    void BindCustom() override;
    void InitCustom() override;
    void ShowCustom(const PageRow& row, uint32_t value) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void OnBayerChanged();

    wf::ComboBox bayer_;
};
