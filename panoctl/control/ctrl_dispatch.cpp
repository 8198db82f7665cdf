// The control's dispatch interface, written out by hand: names from the
// member table, arguments decoded by it, results put in the script's VARIANT.
#include "control/algo_upload.h"
#include "control/control_logic.h"
#include "control/panoview_ctrl.h"
#include "control/type_library.h"

namespace panoctl {
namespace {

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
        int length = ::MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0);
        result->bstrVal = ::SysAllocStringLen(nullptr, UINT(length));
        ::MultiByteToWideChar(CP_ACP, 0, text.data(), int(text.size()), result->bstrVal, length);
    }
}

bool IsPropertyPut(WORD flags) {
    return (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
}

}  // namespace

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

STDMETHODIMP CPanoviewCtrl::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
    if (names == nullptr || ids == nullptr || count == 0) return E_INVALIDARG;
    const DispMember* member = FindMember(names[0]);
    ids[0] = member != nullptr ? member->id : DISPID_UNKNOWN;
    // Our members take no named arguments.
    for (UINT i = 1; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    return member != nullptr && count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
}

STDMETHODIMP CPanoviewCtrl::Invoke(DISPID id, REFIID iid, LCID, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO*, UINT* argError) {
    if (iid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    const DispMember* member = FindMember(id);
    if (member == nullptr) return DISP_E_MEMBERNOTFOUND;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (params == nullptr) params = &none;

    if (member->property) {
        if (IsPropertyPut(flags)) {
            if (params->cArgs != 1 || params->cNamedArgs != 1 ||
                params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_BADPARAMCOUNT;
            DispArg value;
            HRESULT hr = DecodeOne(ArgKind::Text, params->rgvarg[0], &value);
            if (FAILED(hr)) {
                if (argError != nullptr) *argError = 0;
                return hr;
            }
            return PutUrl(value.text);
        }
        if ((flags & DISPATCH_PROPERTYGET) == 0) return DISP_E_MEMBERNOTFOUND;
        if (params->cArgs != 0) return DISP_E_BADPARAMCOUNT;
        PutResult(ResultKind::Text, 0, url_, result);
        return S_OK;
    }
    if ((flags & DISPATCH_METHOD) == 0) return DISP_E_MEMBERNOTFOUND;
    if (params->cNamedArgs != 0) return DISP_E_NONAMEDARGS;
    std::vector<DispArg> args;
    HRESULT hr = DecodeArgs(*member, *params, &args, argError);
    if (FAILED(hr)) return hr;
    return CallMember(*member, args, flags, result);
}

HRESULT CPanoviewCtrl::CallMember(const DispMember& member, std::vector<DispArg>& args, WORD,
                                  VARIANT* result) {
    auto arg = [&args](size_t i) { return args[i].value; };
    int32_t value = 0;
    const bool panel = panelCreated_ != 0;
    switch (member.id) {
        case 2:
            InvalidateWnd();
            break;
        case 3:
            value = OpenSetPage(arg(0));
            break;
        case 4:
            Snapshot();
            break;
        case 5:
            SetWndPos(arg(0), arg(1), arg(2), arg(3));
            break;
        case 6:
            value = panel ? panel_.Record(arg(0), 1, -1) : kPanelErrNoPanel;
            break;
        case 7:
            if (panel) panel_.Connect(-1);
            break;
        case 8:
            if (panel) panel_.Disconnect(arg(0), -1);
            break;
        case 9:
            value = panel ? panel_.ToggleRateDisplay() : kPanelErrNoPanel;
            break;
        case 10:
            value = CopyVersionWords(args[0].words, arg(1));
            break;
        case 11:
            value = SetUrl(args[0].text, arg(1), arg(2));
            break;
        case 12:
            value = panel ? panel_.GetPlayState(-1) : kPanelErrNoPanel;
            break;
        case 13:
            value = LaunchBesideControl("Plavista.exe");
            break;
        case 14:
            value = panel ? panel_.PauseVideo(arg(0)) : kPanelErrNoPanel;
            break;
        case 15:
            value = panel ? panel_.PauseAudio(arg(0)) : kPanelErrNoPanel;
            break;
        case 16:
            if (panel) panel_.ShowLayout(arg(0));
            break;
        case 17:
            FullScreen();
            break;
        case 18:
            AllWndControl();
            break;
        case 19:
            if (panel) panel_.SetMaxChannels(arg(0));
            break;
        case 20:
            if (panel) panel_.ToggleTalk();
            break;
        case 21:
            value = AllRecord(arg(0));
            break;
        case 22:
            if (panel) panel_.SetDevType(arg(0));
            break;
        case 23:
            if (panel) panel_.HideCallAndMute(arg(0));
            break;
        case 24:
            LaunchBesideControl("QORA_Tunoractl.exe");
            break;
        case 25:
            SendCfgData(args);
            break;
        case 26:
            value = ReadAlgoEnable(kAlgoFlagsFile, arg(0));
            break;
        case DISPID_ABOUTBOX:
            AboutBox();
            break;
        default:
            return DISP_E_MEMBERNOTFOUND;
    }
    PutResult(member.result, value, {}, result);
    return S_OK;
}

}  // namespace panoctl
