/*
 * Holds the automation members as a constant table and turns a script's VARIANT arguments into
 * DispArg values according to each member's ArgKinds. GetIDsOfNames looks names up here, ignoring
 * ASCII case. Invoke looks up the DISPID, and DecodeArgs then checks the exact argument count. It
 * walks rgvarg from its end, so args[0] is the first argument the script wrote, and coerces each
 * one through DecodeOne. Long and Flag become 32-bit integers (Flag as 0 or 1), Text becomes ANSI
 * text, and Words points straight at the caller's own 32-bit storage.
 */
#include "control/dispatch_table.h"

namespace panoctl {
namespace {

using A = ArgKind;
using R = ResultKind;

// Each DISPID here has a case in ForwardToPanel or CallOwnMember, except the property sUrl, which
// Invoke serves itself. argCount must equal the number of kinds listed, and the slots past it stay
// Long and unused. Names are matched as written apart from case, so "FullScreem" is the name a
// script must use.
constexpr DispMember kMembers[] = {
    {1, "sUrl", true, R::Text, 0, {}},
    {2, "InvalidateWnd", false, R::Void, 0, {}},
    {3, "OpenSetPage", false, R::Long, 1, {A::Long}},
    {4, "Snapshot", false, R::Void, 0, {}},
    {5, "SetWndPos", false, R::Void, 4, {A::Long, A::Long, A::Long, A::Long}},
    {6, "Record", false, R::Long, 1, {A::Long}},
    {7, "Play", false, R::Void, 0, {}},
    {8, "Stop", false, R::Void, 1, {A::Flag}},
    {9, "ShowRatio", false, R::Long, 0, {}},
    {10, "GetVersion", false, R::Long, 2, {A::Words, A::Long}},
    {11, "SetUrl", false, R::Bool, 3, {A::Text, A::Long, A::Long}},
    {12, "GetPlayState", false, R::Long, 0, {}},
    {13, "PlayBack", false, R::Long, 0, {}},
    {14, "PauseVideo", false, R::Long, 1, {A::Long}},
    {15, "PauseAudio", false, R::Long, 1, {A::Long}},
    {16, "ShowNumWin", false, R::Void, 1, {A::Long}},
    {17, "FullScreem", false, R::Void, 0, {}},
    {18, "AllWndControl", false, R::Void, 0, {}},
    {19, "SetMaxChn", false, R::Void, 1, {A::Long}},
    {20, "Call", false, R::Void, 0, {}},
    {21, "AllRecord", false, R::Long, 1, {A::Long}},
    {22, "UsingDevType", false, R::Void, 1, {A::Flag}},
    {23, "HideCallandMuteBtn", false, R::Void, 1, {A::Flag}},
    {24, "PlayTunoractl", false, R::Void, 0, {}},
    {25,
     "SendCfgData",
     false,
     R::Void,
     14,
     {A::Text, A::Flag, A::Flag, A::Flag, A::Long, A::Flag, A::Flag, A::Flag, A::Flag, A::Flag,
      A::Flag, A::Flag, A::Flag, A::Text}},
    {26, "GetAlgoEnable", false, R::Long, 1, {A::Long}},
    {DISPID_ABOUTBOX, "AboutBox", false, R::Void, 0, {}},
};

// Folds only ASCII capitals; other characters pass through, cut down to a char.
char Lower(wchar_t c) {
    return c >= L'A' && c <= L'Z' ? char(c - L'A' + 'a') : char(c);
}

// Fails on any caller character above 127 and on any difference in length. Example: "getversion"
// matches "GetVersion", but "GetVersion2" does not.
bool SameName(const char* ours, const wchar_t* theirs) {
    for (; *ours != 0 && *theirs != 0; ++ours, ++theirs)
        if (*theirs > 127 || Lower(wchar_t(*ours)) != Lower(*theirs)) return false;
    return *ours == 0 && *theirs == 0;
}

// Words from an array of VT_I4 / VT_UI4 / VT_INT elements.
HRESULT ArrayWords(SAFEARRAY* array, WordsArg* out) {
    // Accepts a one-dimensional array of 4-byte integer elements. words points into the array's
    // own data, and count is the element count of its only bound.
    VARTYPE type = VT_EMPTY;
    if (array == nullptr || ::SafeArrayGetDim(array) != 1) return DISP_E_TYPEMISMATCH;
    if (FAILED(::SafeArrayGetVartype(array, &type)) || ::SafeArrayGetElemsize(array) != 4 ||
        (type != VT_I4 && type != VT_UI4 && type != VT_INT && type != VT_UINT))
        return DISP_E_TYPEMISMATCH;
    out->words = static_cast<int32_t*>(array->pvData);
    out->count = array->rgsabound[0].cElements;
    return S_OK;
}

HRESULT DecodeWords(const VARIANT& in, WordsArg* out) {
    const VARIANT* v = &in;
    // One level of by-reference VARIANT is unwrapped first.
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal != nullptr) v = v->pvarVal;
    switch (v->vt) {
        case VT_BYREF | VT_I4:
        case VT_BYREF | VT_UI4:
        case VT_BYREF | VT_INT:
            // One word of the caller's: it holds 4 bytes, whatever length is claimed.
            out->words = reinterpret_cast<int32_t*>(v->plVal);
            // A null reference gives a count of 0.
            out->count = v->plVal != nullptr ? 1 : 0;
            return S_OK;
        case VT_ARRAY | VT_I4:
        case VT_ARRAY | VT_UI4:
        case VT_ARRAY | VT_INT:
            return ArrayWords(v->parray, out);
        case VT_BYREF | VT_ARRAY | VT_I4:
        case VT_BYREF | VT_ARRAY | VT_UI4:
        case VT_BYREF | VT_ARRAY | VT_INT:
            return ArrayWords(v->pparray != nullptr ? *v->pparray : nullptr, out);
        case VT_EMPTY:
        case VT_NULL:
        case VT_I4:
        case VT_I2:
            return S_OK;  // a value, not a place to write to: no pointer
        default:
            return DISP_E_TYPEMISMATCH;
    }
}

}  // namespace

const DispMember* FindMember(DISPID id) {
    // A linear search in which the first match wins.
    for (const DispMember& m : kMembers)
        if (m.id == id) return &m;
    return nullptr;
}

const DispMember* FindMember(const wchar_t* name) {
    // A null name matches nothing.
    if (name == nullptr) return nullptr;
    for (const DispMember& m : kMembers)
        if (SameName(m.name, name)) return &m;
    return nullptr;
}

std::string NarrowText(BSTR text) {
    // Null and empty BSTRs both give "". Otherwise the first call measures the bytes needed and
    // the second converts into a string of that size.
    if (text == nullptr) return {};
    int length = static_cast<int>(::SysStringLen(text));
    if (length == 0) return {};
    int bytes = ::WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(bytes), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, text, length, narrow.data(), bytes, nullptr, nullptr);
    return narrow;
}

HRESULT DecodeOne(ArgKind kind, const VARIANT& in, DispArg* out) {
    // Words skip coercion because they need the caller's storage, not a converted value.
    if (kind == ArgKind::Words) return DecodeWords(in, &out->words);
    VARIANT value;
    ::VariantInit(&value);
    // Coerces with VariantChangeType, so the string "5" gives 5 as a Long, and a script's true,
    // -1, gives 1 as a Flag. Conversion failures are returned as they come.
    HRESULT hr = ::VariantChangeType(&value, const_cast<VARIANT*>(&in), 0,
                                     kind == ArgKind::Text ? VT_BSTR : VT_I4);
    if (FAILED(hr)) return hr;
    if (kind == ArgKind::Text)
        out->text = NarrowText(value.bstrVal);
    else
        out->value = kind == ArgKind::Flag ? (value.lVal != 0 ? 1 : 0) : value.lVal;
    ::VariantClear(&value);
    return S_OK;
}

HRESULT DecodeArgs(const DispMember& member, const DISPPARAMS& params, std::vector<DispArg>* out,
                   UINT* argError) {
    // There are no optional arguments: the count must match exactly.
    if (params.cArgs != member.argCount) return DISP_E_BADPARAMCOUNT;
    out->assign(member.argCount, DispArg{});
    for (UINT i = 0; i < member.argCount; ++i) {
        // Scripts push arguments last first.
        const UINT slot = params.cArgs - 1 - i;
        HRESULT hr = DecodeOne(member.args[i], params.rgvarg[slot], &(*out)[i]);
        if (FAILED(hr)) {
            // argError holds the rgvarg index, not the argument's position in the script's call.
            if (argError != nullptr) *argError = slot;
            return hr;
        }
    }
    return S_OK;
}

}  // namespace panoctl
