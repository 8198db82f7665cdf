// CWDRDlg: the page "WDR": wide dynamic range with manual or automatic
// strength, sensitivities, slope limits, black and white level.
#pragma once

#include "row_table_page.h"

class CWDRDlg : public CRowTablePage {
public:
    CWDRDlg();
    static const PageTable& Rows();
};
