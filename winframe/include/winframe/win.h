// The one place the class layer pulls in the Win32 headers, so that every
// user sees the same definitions (common controls, common dialogs).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// windows.h must come first.
#include <commctrl.h>
#include <commdlg.h>
