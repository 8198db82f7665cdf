// CWhiteBalanceDlg: the page "White Balance": per-channel gains and black offsets,
// automatic white balance with its two strengths.
#pragma once

#include "row_table_page.h"

class CWhiteBalanceDlg : public CRowTablePage {
public:
    CWhiteBalanceDlg();
    static const PageTable& Rows();
};
