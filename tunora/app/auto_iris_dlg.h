// CAutoIrisDlg: the page "Auto Iris": two switches of the iris.
#pragma once

#include "row_table_page.h"

class CAutoIrisDlg : public CRowTablePage {
public:
    CAutoIrisDlg();
    static const PageTable& Rows();
};
