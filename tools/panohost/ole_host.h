// A minimal ActiveX container: one control created by ProgID, sited in a
// window, initialised, activated in place and scripted by member name
// through its IDispatch, as a web page's script engine does.
#pragma once

#include <windows.h>
// After windows.h.
#include <ole2.h>
#include <olectl.h>

#include <functional>
#include <string>
#include <vector>

namespace panohost {

class SiteObject;

class OleHost {
public:
    OleHost();
    ~OleHost();
    OleHost(const OleHost&) = delete;
    OleHost& operator=(const OleHost&) = delete;

    // CLSIDFromProgID, CoCreateInstance, client site, InitNew, DoVerb in
    // place in window at rect. The failing step's result otherwise.
    HRESULT Create(const wchar_t* progId, HWND window, const RECT& rect);
    // GetIDsOfNames then Invoke as a script engine calls a member (method
    // or property read); args in the script's order (the last one is
    // pushed first).
    HRESULT Call(const wchar_t* name, const std::vector<VARIANT>& args, VARIANT* result,
                 WORD flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET);
    HRESULT PutProperty(const wchar_t* name, const VARIANT& value);
    // Deactivates, closes and releases the control.
    void Close();

    // The container's message loop: keys go to the active object's
    // TranslateAccelerator first (as a page's browser gives them), then to
    // their window. Runs until done() or limitMs passed; done() is asked
    // once before anything is pumped, and false is a time-out.
    bool PumpUntil(const std::function<bool()>& done, DWORD limitMs);
    // One message through that loop.
    void PumpMessage(MSG* msg);

    IDispatch* Dispatch() const { return dispatch_; }
    IOleObject* Object() const { return object_; }
    // The object the control named with SetActiveObject (not owned); null
    // while none is UI-active.
    IOleInPlaceActiveObject* ActiveObject() const;
    HWND ControlWindow() const;
    // The rectangle the control last asked its container for.
    RECT LastPosRect() const;
    int PosRectChanges() const;

private:
    SiteObject* site_ = nullptr;
    IOleObject* object_ = nullptr;
    IDispatch* dispatch_ = nullptr;
};

// VARIANT makers for scripts.
VARIANT LongArg(LONG value);
VARIANT BoolArg(bool value);
// A BSTR argument (released by ClearArgs).
VARIANT TextArg(const wchar_t* text);
void ClearArgs(std::vector<VARIANT>* args);

}  // namespace panohost
