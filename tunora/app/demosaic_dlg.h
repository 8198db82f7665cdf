// CDemosaicDlg: the page "Demosaic": the two demosaic parameters.
#pragma once

#include "row_table_page.h"

class CDemosaicDlg : public CRowTablePage {
public:
    CDemosaicDlg();
    static const PageTable& Rows();
};
