// The per-slot calls of region editing, detection attributes and overlays:
// slot checks, then the streaming library's call on the slot's handle.
#include "channels/channel_manager.h"

namespace panoctl {

// Every method here first runs CheckSlot, which returns the first error it finds: a slot out of
// range, a bad handle index, or no handle, which is the state before the slot's first connect. The
// constructor sets each slot's handle index to the slot itself, so the handle that is checked is
// the one used.
int32_t ChannelManager::SelectPic(int32_t slot, int32_t x, int32_t y) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    return QX_STRKIT_SelectPic(handles_[slot], x, y);
}

// No library call is made; the coordinates are ignored, and the result is only CheckSlot's.
int32_t ChannelManager::EndSelectPic(int32_t slot, int32_t, int32_t) {
    return CheckSlot(slot);
}

int32_t ChannelManager::MouseMove(int32_t slot, int32_t button, int32_t x, int32_t y,
                                  const QX_STRKIT_Rect& rect) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    // The rectangle is passed as four values in Left, Top, Right, Bottom order.
    return QX_STRKIT_MouseMove(handles_[slot], button, x, y, rect.Left, rect.Top, rect.Right,
                               rect.Bottom);
}

int32_t ChannelManager::GetDetectedAttr(int32_t slot, int32_t kind, QX_STRKIT_DetectAttr* records,
                                        int32_t* count) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    // The library's result is returned unchanged, and so is whatever it writes to records and
    // count.
    return QX_STRKIT_GetDetectedAttr(handles_[slot], kind, records, count);
}

int32_t ChannelManager::SetDetectedAttr(int32_t slot, int32_t kind,
                                        const QX_STRKIT_DetectAttr* records, int32_t count) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    return QX_STRKIT_SetDetectedAttr(handles_[slot], kind, records, count);
}

int32_t ChannelManager::SetDisplayAttr(int32_t slot, int32_t kind,
                                       const QX_STRKIT_DetectAttr* settings, int32_t reserved) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    return QX_STRKIT_SetDisplayAttr(handles_[slot], kind, settings, reserved);
}

int32_t ChannelManager::EnablePic(int32_t slot, const char* name, int32_t enable, int32_t list) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    return QX_STRKIT_EnablePic(handles_[slot], name, enable, list);
}

int32_t ChannelManager::EnableMdSetting(int32_t slot, int32_t list, int32_t enable) {
    // The drawing named "MD Setting" is switched; enable and list change places when passed on to
    // EnablePic.
    return EnablePic(slot, "MD Setting", enable, list);
}

int32_t ChannelManager::ClearDrawData(int32_t slot, const char* name, int32_t what) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    return QX_STRKIT_ClearDrawData(handles_[slot], name, what);
}

int32_t ChannelManager::InputDrawData(int32_t slot, const void* items, int32_t count,
                                      int32_t list) {
    if (int32_t bad = CheckSlot(slot)) return bad;
    // The items go to the library untyped; their count and list number pass through unchecked.
    return QX_STRKIT_InputDrawData(handles_[slot], items, count, list);
}

}  // namespace panoctl
