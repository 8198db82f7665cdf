/*
 * Builds the About box from the IDD_ABOUTBOX dialog resource.
 */
#include "about_dlg.h"

#include "resource.h"

CAboutDlg::CAboutDlg() : wf::Dialog(IDD_ABOUTBOX) {}
