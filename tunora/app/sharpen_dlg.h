// CSharpenDlg: the page "Sharpen": pre-sharpening with manual and automatic
// strength, Vpp sharpening and image enhancement.
#pragma once

#include "row_table_page.h"

class CSharpenDlg : public CRowTablePage {
public:
    CSharpenDlg();
    static const PageTable& Rows();
};
