// C3DNRDlg: the page "3D NR": 2D noise reduction with its target and the
// derived threshold, and the 3D filter with its window size.
#pragma once

#include "row_table_page.h"
#include "widgets/bitmap_slider.h"

class C3DNRDlg : public CRowTablePage {
public:
    C3DNRDlg();
    static const PageTable& Rows();

protected:
    void BindCustom() override;
    void InitCustom() override;
    void ShowCustom(const PageRow& row, uint32_t value) override;
    bool OnMessage(wf::Message& m) override;

private:
    void ShowWindowSize(uint32_t position);
    void WriteWindowSize(LPARAM position);

    CBitmapSlider windowSize_{widgets::kTuningSlider};
};
