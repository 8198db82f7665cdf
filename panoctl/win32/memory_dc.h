// Off-screen drawing for the control's painting: the caller draws in the
// target's coordinates of rect and the picture reaches the target when the
// context ends. A printing target is drawn into directly.
#pragma once

#include <memory>

#include "winframe/gdi.h"

namespace panoctl {

class MemoryDC {
public:
    MemoryDC(HDC target, const RECT& rect, bool copyBackground);
    ~MemoryDC();
    MemoryDC(const MemoryDC&) = delete;
    MemoryDC& operator=(const MemoryDC&) = delete;

    HDC Get() const { return offscreen_ ? offscreen_->Get() : target_; }
    bool Printing() const { return !offscreen_; }

private:
    HDC target_;
    std::unique_ptr<wf::MemoryDc> offscreen_;
};

}  // namespace panoctl
