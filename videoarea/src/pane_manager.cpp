/*
 * Owns up to kPaneCount video panes inside a parent window. It tracks the layout kind, the first
 * pane shown, the visible count and the active pane. SetLayout creates panes as needed, plans
 * their rectangles with the geometry helpers and moves them. SelectPane records the active pane,
 * then redraws grey frames around the visible panes and a lighter frame around the active one.
 * GetPaneWindow can also make panes one at a time once a parent is known.
 */
#include "videoarea/pane_manager.h"

#include "winframe/gdi.h"

namespace videoarea {
namespace {

void DrawLines(HDC dc, const FrameLines& f) {
    // Each polyline starts with a move to its first point, then draws to each later one.
    for (int32_t i = 0; i < f.lines; ++i) {
        ::MoveToEx(dc, f.line[i][0].x, f.line[i][0].y, nullptr);
        for (int32_t p = 1; p < f.points[i]; ++p) ::LineTo(dc, f.line[i][p].x, f.line[i][p].y);
    }
}

PaneRect Enlarged(const PaneRect& r) {
    return {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
}

}  // namespace

CPaneManager::CPaneManager(const AreaBehaviour& behaviour) : behaviour_(behaviour) {}

CPaneManager::~CPaneManager() {
    // Each pane is released in its own try, so one throwing destructor does not stop the rest.
    for (auto& pane : panes_) {
        try {
            pane.reset();
        } catch (...) {
            // One pane's failure does not keep the others alive.
        }
    }
    parent_ = nullptr;
}

CVideoPane* CPaneManager::Pane(int32_t index) const {
    return index >= 0 && index < kPaneCount ? panes_[index].get() : nullptr;
}

int32_t CPaneManager::PaneLimit() const {
    // Uses the pane count of the largest kind allowed, so layouts 3 allows 9 panes.
    return PanesOfKind(behaviour_.layouts - 1);
}

CVideoPane* CPaneManager::MakePane(int32_t index) {
    auto pane = std::make_unique<CVideoPane>(behaviour_, index, parent_, this);
    // A pane whose window was not created is dropped, leaving the slot empty and the caller with
    // nullptr.
    if (pane->Handle() == nullptr) return nullptr;
    // New panes start at zero size until a plan places them.
    pane->MovePane(0, 0, 0, 0);
    panes_[index] = std::move(pane);
    return panes_[index].get();
}

void CPaneManager::EnsurePanes(int32_t count) {
    // Nothing is made when the current layout already covers count. Otherwise every missing slot
    // below count is filled, and slots whose creation fails stay empty.
    if (PanesOfKind(kind_) >= count) return;
    for (int32_t k = 0; k < count; ++k) {
        if (!panes_[k]) MakePane(k);
    }
}

void CPaneManager::Apply(const PanePlan& plan) {
    for (int32_t k = 0; k < kPaneCount; ++k) {
        // Every existing pane is moved, so a pane outside the plan takes the plan's default
        // rectangle for its slot.
        if (!panes_[k]) continue;
        const PaneRect& r = plan.rects[k];
        panes_[k]->MovePane(r.left, r.top, r.right, r.bottom);
    }
}

int32_t CPaneManager::SetLayout(int32_t kind, HWND parent, int32_t first) {
    // Kind and parent are checked before any change. The later single-pane check can fail after
    // parent_ is stored and panes are created.
    if (kind < 0 || kind >= behaviour_.layouts) return behaviour_.errKind;
    if (parent == nullptr || !::IsWindow(parent)) return behaviour_.errArgument;
    parent_ = parent;
    RECT c{};
    ::GetClientRect(parent, &c);
    const PaneRect client{c.left, c.top, c.right, c.bottom};
    const int32_t count = PanesOfKind(kind);
    EnsurePanes(count);
    PanePlan plan;
    if (kind == 0) {
        if (Pane(first) == nullptr) return behaviour_.errLayout;
        plan = PlanSingle(client, first, behaviour_.singleMargin);
    } else {
        plan = PlanGrid(count, client, first);
    }
    Apply(plan);
    // Count, kind and first are recorded only on success; DrawFrames reads them.
    visible_ = count;
    kind_ = kind;
    first_ = first;
    return 0;
}

int32_t CPaneManager::GetLayout(int32_t* kind) const {
    if (kind == nullptr) return behaviour_.errArgument;
    *kind = kind_;
    return 0;
}

int32_t CPaneManager::GetActivePane(int32_t* index) const {
    if (index == nullptr) return behaviour_.errArgument;
    *index = active_;
    return 0;
}

int32_t CPaneManager::SelectPane(int32_t index) {
    if (parent_ == nullptr) return -1;
    // -1 keeps the current active pane and only redraws, as a pane's paint does.
    if (index != -1) active_ = ClampPaneIndex(index);
    if (!behaviour_.drawsFrames) return 0;
    HDC dc = ::GetDC(parent_);
    if (dc == nullptr) return -1;
    HGDIOBJ brush = ::SelectObject(dc, ::GetStockObject(HOLLOW_BRUSH));
    int32_t result = behaviour_.errLayout;
    // Only the four known kinds draw; any other kind reports errLayout, and the brush is still
    // restored.
    if (kind_ >= 0 && kind_ <= 3) {
        std::lock_guard<std::mutex> hold(lock_);
        DrawFrames(dc);
        result = 0;
    }
    ::SelectObject(dc, brush);
    ::ReleaseDC(parent_, dc);
    return result;
}

void CPaneManager::DrawFrames(HDC dc) {
    const int32_t count = PanesOfKind(kind_);
    wf::Pen grey = wf::Pen::Solid(2, RGB(0x2D, 0x2D, 0x2D));
    HGDIOBJ pen = ::SelectObject(dc, grey);
    for (int32_t k = first_; k < first_ + visible_ && k < kPaneCount; ++k) {
        if (!panes_[k]) continue;
        const PaneRect e = Enlarged(panes_[k]->Rect());
        // When the active index lies past the layout's panes, each pane first gets a full frame,
        // so no side stays open.
        if (active_ >= count) DrawLines(dc, LinesOf(FrameShape::kFull, e));
        DrawLines(dc, LinesOf(FrameOf(k, active_, visible_), e));
    }
    ::SelectObject(dc, pen);
    CVideoPane* active = Pane(active_);
    // The lighter frame is drawn last, over the grey lines where they meet.
    if (active != nullptr && ActiveFrameShown(active_, first_, count)) {
        wf::Pen light = wf::Pen::Solid(2, RGB(0x88, 0x7D, 0x7D));
        HGDIOBJ previous = ::SelectObject(dc, light);
        DrawLines(dc, LinesOf(FrameShape::kFull, Enlarged(active->Rect())));
        ::SelectObject(dc, previous);
    }
}

int32_t CPaneManager::GetPaneWindow(int32_t index, HWND* out) {
    // The limit follows the largest allowed layout, not the current one. A missing pane is made on
    // demand; if that fails, the call still returns 0 with a null handle.
    if (index < 0 || index >= PaneLimit() || out == nullptr) return -1;
    CVideoPane* pane = Pane(index);
    if (pane == nullptr) {
        if (parent_ == nullptr) return -1;
        pane = MakePane(index);
    }
    *out = pane != nullptr ? pane->Handle() : nullptr;
    return 0;
}

int32_t CPaneManager::GetPaneRect(int32_t index, PaneRect* out) const {
    CVideoPane* pane = Pane(index);
    if (pane == nullptr || out == nullptr) return -1;
    *out = pane->Rect();
    return 0;
}

int32_t CPaneManager::SetPaneCaption(int32_t index, const char* text) {
    if (CVideoPane* pane = Pane(index)) pane->SetPaneCaption(text);
    return 0;
}

int32_t CPaneManager::SetPaneDrawingMode(int32_t index, int32_t on) {
    CVideoPane* pane = Pane(index);
    // Only the active pane can switch drawing mode.
    if (index != active_ || pane == nullptr) return -1;
    pane->SetDrawingMode(on);
    return 0;
}

BOOL CPaneManager::ForwardToActivePane(MSG* msg) {
    CVideoPane* pane = Pane(active_);
    return pane != nullptr && pane->PreTranslateMessage(msg) ? TRUE : FALSE;
}

}  // namespace videoarea
