// The OLE and automation headers the control's COM code uses, in one place
// (the lean Win32 headers of the build leave them out).
#pragma once

#include "winframe/win.h"
// After the Win32 headers.
#include <comcat.h>
#include <objsafe.h>
#include <ole2.h>
#include <olectl.h>

#include "Panoctl_h.h"
