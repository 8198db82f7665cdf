// The rows of a tuning page: each switch or value of a page as data (its
// control, its library getter and setter, its range, tooltip, layout, status
// name, display-only state, dependants and the value it makes the board
// re-derive), so that a page is its table.
#pragma once

#include <cstdint>
#include <span>

#include "Tunolink.h"
#include "winframe/win.h"

// The library's getter and setter shapes.
using QoraGetter = int32_t(QX_STDCALL*)(QORA_Handle, int32_t*);
using QoraSetter = int32_t(QX_STDCALL*)(QORA_Handle, int32_t);

enum class RowKind : uint8_t {
    kCheck,   // a check box: 1 checked
    kSlider,  // a value edit-slider
    kCustom,  // shown and written by the page's own code
};

// Edit-slider layouts: caption and edit widths in half "0x" units, slider
// height in pixels (the control's own defaults for standard).
enum class SliderLayout : uint8_t { kStandard, kNarrow, kGain, kOffset, kStatistic, kThreshold };

// A value the board derives from a write: read back after delayMs into the
// row of id target.
struct Reread {
    UINT target = 0;
    uint32_t delayMs = 0;
};

struct PageRow {
    UINT id;
    RowKind kind;
    QoraGetter get;
    QoraSetter set = nullptr;  // null: display only, nothing is ever written
    uint32_t maximum = 0;
    UINT tooltip = 0;  // string id; 0 none
    SliderLayout layout = SliderLayout::kStandard;
    const char* statusName = nullptr;  // null: the control's caption
    std::span<const UINT> dependants = {};
    bool enableOnRead = false;  // the dependants follow the value as it is read
    Reread reread = {};
};

// What a page does once all its values were read.
enum class AfterRead : uint8_t {
    kNothing,
    kEnableDependants,  // the checks' dependants follow their shown state
    kWriteBackChecks,   // the checks' click handlers run: the shown state is written back
};

struct PageTable {
    std::span<const PageRow> rows;         // in the order the page reads them
    std::span<const UINT> initOrder = {};  // edit-sliders in set-up order; empty: row order
    AfterRead afterRead = AfterRead::kNothing;
    std::span<const UINT> afterReadChecks = {};
};
