// The tuning pages' background, shared by the pages and the controls that
// sit on them.
#pragma once

#include "winframe/gdi.h"

constexpr COLORREF kPageBackground = RGB(234, 239, 243);

// The WM_CTLCOLORSTATIC answer on a page: text on the page colour, nothing
// erased behind it.
inline LRESULT PageStaticColour(WPARAM dc) {
    ::SetBkColor(reinterpret_cast<HDC>(dc), kPageBackground);
    return reinterpret_cast<LRESULT>(wf::HollowBrush());
}
