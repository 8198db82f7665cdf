// The control's dispatch interface, written out by hand: names from the
// member table, arguments decoded by it, results put in the script's VARIANT.
#include "control/algo_upload.h"
#include "control/control_logic.h"
#include "control/panoview_ctrl.h"
#include "control/type_library.h"

namespace panoctl {
namespace {

// Fills a script's result by kind. A null result or a Void kind leaves it untouched, and
// VariantInit overwrites whatever it held without freeing it. Bool turns any non-zero value into
// VARIANT_TRUE.
void PutResult(ResultKind kind, int32_t value, const std::string& text, VARIANT* result) {
    if (result == nullptr || kind == ResultKind::Void) return;
    ::VariantInit(result);
    if (kind == ResultKind::Long) {
        result->vt = VT_I4;
        result->lVal = value;
    } else if (kind == ResultKind::Bool) {
        result->vt = VT_BOOL;
        result->boolVal = value != 0 ? VARIANT_TRUE : VARIANT_FALSE;
    } else {
        result->vt = VT_BSTR;
        // The first call only measures how many UTF-16 units the ANSI text needs; the second fills
        // a BSTR of exactly that length, so empty text yields an empty BSTR.
        int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
        result->bstrVal = ::SysAllocStringLen(nullptr, UINT(length));
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), result->bstrVal, length);
    }
}

// PUT and PUTREF both count as an assignment.
bool IsPropertyPut(WORD flags) {
    return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
}

}  // namespace

// The control has a single type info: the dispatch interface that GetTypeInfo returns at index 0.
STDMETHODIMP CPanoviewCtrl::GetTypeInfoCount(UINT* count) {
    if (count == nullptr) return E_POINTER;
    *count = 1;
    return S_OK;
}

STDMETHODIMP CPanoviewCtrl::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
    if (info == nullptr) return E_POINTER;
    *info = nullptr;
    if (index != 0) return DISP_E_BADINDEX;
    return LoadModuleTypeInfo(DIID__DPanoctl, info);
}

// Only names[0] is resolved. Any further entries would be named-argument names; they get
// DISPID_UNKNOWN, and asking for them makes the call return DISP_E_UNKNOWNNAME even though ids[0]
// is filled. Example: {"SetUrl"} gives 11 and S_OK, while {"SetUrl","port"} gives 11,
// DISPID_UNKNOWN and the error.
STDMETHODIMP CPanoviewCtrl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
    const DispMember* member = FindMember(names[0]);
    ids[0] = member != nullptr ? member->id : DISPID_UNKNOWN;
    // Our members take no named arguments.
    for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return member != nullptr && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

// Looks the member up by DISPID, then either serves the URL property here or decodes the method's
// arguments by the table and runs it through CallMember.
STDMETHODIMP CPanoviewCtrl::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO*, UINT* argError) {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    const DispMember* member = FindMember(id);
    if (member == nullptr) return DISP_E_MEMBERNOTFOUND;
    // A call with no DISPPARAMS is treated as one with no arguments, so the count checks below can
    // read cArgs.
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (params == nullptr) params = &none;

    // In kMembers only sUrl is a property, so this branch serves the URL alone.
    if (member->property) {
        if (IsPropertyPut(flags)) {
            // An assignment must carry exactly one argument, marked with DISPID_PROPERTYPUT as its
            // named id.
            if (params->cArgs != 1 || params->cNamedArgs != 1 ||
                params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_BADPARAMCOUNT;
            DispArg value;
            HRESULT hr = DecodeOne(ArgKind::Text, params->rgvarg[0], &value);
            if (FAILED(hr)) {
                // The single argument sits at rgvarg index 0.
                if (argError != nullptr) *argError = 0;
                return hr;
            }
            return PutUrl(value.text);
        }
        // A read needs the PROPERTYGET bit and takes no arguments. It returns the stored url_ and
        // asks the panel nothing.
        if ((flags & DISPATCH_PROPERTYGET) == 0) return DISP_E_MEMBERNOTFOUND;
        if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
        PutResult(ResultKind::Text, 0, url_, result);
        return S_OK;
    }
    // Methods must be invoked with the METHOD bit and with positional arguments only.
    if ((flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    std::vector<DispArg> args;
    HRESULT hr = DecodeArgs(*member, *params, &args, argError);
    if (FAILED(hr)) return hr;
    return CallMember(*member, args, flags, result);
}

// clang-format off
HRESULT CPanoviewCtrl::CallMember(const DispMember& member, std::vector<DispArg>& args, WORD,
                                  VARIANT* result) {
    int32_t value = 0;
    // The two switches share no DISPID and together cover every method in kMembers, so only an id
    // missing from both ends in DISP_E_MEMBERNOTFOUND.
    if (!ForwardToPanel(member.id, args, &value) && !CallOwnMember(member.id, args, &value))
        return DISP_E_MEMBERNOTFOUND;
    // CallMember passes no text, so only the Void, Long and Bool kinds take effect here.
    PutResult(member.result, value, {}, result);
    return S_OK;
}

// The members that are the panel's operations; without a panel they do
// nothing or answer -1.
bool CPanoviewCtrl::ForwardToPanel(DISPID id, const std::vector<DispArg>& args, int32_t* value) {
    // Each case reads only indices below its member's argCount, and DecodeArgs sized args to
    // exactly that count.
    auto arg = [&args](size_t i) { return args[i].value; };
    const bool panel = panelCreated_ != 0;
    *value = kPanelErrNoPanel;
    switch (id) {
        case 6: if (panel) *value = panel_.Record(arg(0), 1, -1); return true;
        case 7: if (panel) panel_.Connect(-1); return true;
        case 8: if (panel) panel_.Disconnect(arg(0), -1); return true;
        case 9: if (panel) *value = panel_.ToggleRateDisplay(); return true;
        case 12: if (panel) *value = panel_.GetPlayState(-1); return true;
        case 14: if (panel) *value = panel_.PauseVideo(arg(0)); return true;
        case 15: if (panel) *value = panel_.PauseAudio(arg(0)); return true;
        case 16: if (panel) panel_.ShowLayout(arg(0)); return true;
        case 19: if (panel) panel_.SetMaxChannels(arg(0)); return true;
        case 20: if (panel) panel_.ToggleTalkForScript(); return true;
        case 22: if (panel) panel_.SetDevType(arg(0)); return true;
        case 23: if (panel) panel_.HideCallAndMute(arg(0)); return true;
        default: return false;
    }
}

// The members with logic of the control's own.
bool CPanoviewCtrl::CallOwnMember(DISPID id, const std::vector<DispArg>& args, int32_t* value) {
    // Indexes the same way as in ForwardToPanel, always within the member's argCount.
    auto arg = [&args](size_t i) { return args[i].value; };
    *value = 0;
    switch (id) {
        case 2: InvalidateWnd(); return true;
        case 3: *value = OpenSetPage(arg(0)); return true;
        case 4: Snapshot(); return true;
        case 5: SetWndPos(arg(0), arg(1), arg(2), arg(3)); return true;
        // args[0].words points into the caller's own variable or array, not into a copy.
        case 10: *value = CopyVersionWords(args[0].words, arg(1)); return true;
        case 11: *value = SetUrl(args[0].text, arg(1), arg(2)); return true;
        case 13: *value = LaunchBesideControl("Plavista.exe"); return true;
        case 17: FullScreen(); return true;
        case 18: AllWndControl(); return true;
        case 21: *value = AllRecord(arg(0)); return true;
        // The launcher's result is dropped, because PlayTunoractl returns nothing.
        case 24: LaunchBesideControl("QORA_Tunoractl.exe"); return true;
        case 25: SendCfgData(args); return true;
        case 26: *value = ReadAlgoEnable(kAlgoFlagsFile, arg(0)); return true;
        // The standard About-box DISPID is handled like any other member.
        case DISPID_ABOUTBOX: AboutBox(); return true;
        default: return false;
    }
}

// clang-format on

}  // namespace panoctl
