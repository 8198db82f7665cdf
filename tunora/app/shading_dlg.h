// CShadingDlg: the page "Shading": lens-shading correction and the memory page of
// its mesh per colour.
#pragma once

#include "row_table_page.h"

class CShadingDlg : public CRowTablePage {
public:
    CShadingDlg();
    static const PageTable& Rows();
};
