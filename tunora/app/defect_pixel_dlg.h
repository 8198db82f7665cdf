// CDefectPixelDlg: the page "Defect Pixel": static and dynamic hot-pixel correction.
#pragma once

#include "row_table_page.h"

class CDefectPixelDlg : public CRowTablePage {
public:
    CDefectPixelDlg();
    static const PageTable& Rows();
};
