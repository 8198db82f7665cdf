// The control hosted by ProgID and scripted through IDispatch while it has
// no live panel: every member answers as the control does without one.
#include "control_fixture.h"

namespace panoctltest {
namespace {

using panohost::BoolArg;
using panohost::LongArg;
using panohost::TextArg;

constexpr LONG kNoPanel = -1;
constexpr LONG kVoid = 0x7EEEEEEE;  // CallLong's "no result"

TEST_F(HostedControl, IsCreatedByProgIdAndActivatedInPlaceInTheHostWindow) {
    HWND control = host_->ControlWindow();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(::GetParent(control), window_);
    EXPECT_TRUE(::IsWindowVisible(control));
    RECT r{};
    ::GetClientRect(control, &r);
    EXPECT_EQ(r.right, 644);
    EXPECT_EQ(r.bottom, 394);
}

struct MemberCase {
    const wchar_t* name;
    std::vector<VARIANT> (*args)();
    LONG expected;
};

std::vector<VARIANT> None() {
    return {};
}
std::vector<VARIANT> One() {
    return {LongArg(1)};
}
std::vector<VARIANT> Zero() {
    return {LongArg(0)};
}
std::vector<VARIANT> Rect() {
    return {LongArg(0), LongArg(0), LongArg(640), LongArg(360)};
}
std::vector<VARIANT> Url() {
    return {TextArg(L"http://127.0.0.1:8080"), LongArg(0), LongArg(1)};
}
std::vector<VARIANT> True() {
    return {BoolArg(true)};
}

// The control whose live panel could not be made: while the control is put
// in place, a hook of this thread refuses every window made inside the
// control's window (as a system out of window resources does), so the
// panel's dialog is never created and the control goes on without it.
class HostedControlWithoutPanel : public HostedControl {
protected:
    void SetUp() override {
        HHOOK hook =
            ::SetWindowsHookExW(WH_CBT, RefuseInsideTheControl, nullptr, ::GetCurrentThreadId());
        ASSERT_NE(hook, nullptr);
        HostedControl::SetUp();
        ::UnhookWindowsHookEx(hook);
    }

private:
    // Non-zero refuses the window: one whose parent lies in the test host.
    static LRESULT CALLBACK RefuseInsideTheControl(int code, WPARAM w, LPARAM l) {
        if (code == HCBT_CREATEWND) {
            const CREATESTRUCTW* made = reinterpret_cast<CBT_CREATEWNDW*>(l)->lpcs;
            HWND host = made->hwndParent ? ::GetParent(made->hwndParent) : nullptr;
            wchar_t name[64] = {};
            if (host != nullptr) ::GetClassNameW(host, name, 64);
            if (::lstrcmpW(name, L"PanoctlTestHost") == 0) return 1;
        }
        return ::CallNextHookEx(nullptr, code, w, l);
    }
};

TEST_F(HostedControlWithoutPanel, EveryMemberAnswersAsWithoutAPanel) {
    ASSERT_NE(host_->ControlWindow(), nullptr);
    ASSERT_FALSE(HasPanel());
    const MemberCase cases[] = {
        {L"InvalidateWnd", None, kVoid},
        {L"OpenSetPage", One, kNoPanel},
        {L"OpenSetPage", Zero, kNoPanel},
        {L"Snapshot", None, kVoid},
        {L"SetWndPos", Rect, kVoid},
        {L"Record", Zero, kNoPanel},
        {L"Play", None, kVoid},
        {L"Stop", One, kVoid},
        {L"ShowRatio", None, kNoPanel},
        {L"SetUrl", Url, 0},
        {L"GetPlayState", None, kNoPanel},
        {L"PauseVideo", One, kNoPanel},
        {L"PauseAudio", Zero, kNoPanel},
        {L"ShowNumWin", One, kVoid},
        {L"FullScreem", None, kVoid},
        {L"AllWndControl", None, kVoid},
        {L"SetMaxChn", One, kVoid},
        {L"Call", None, kVoid},
        {L"AllRecord", Zero, kNoPanel},
        {L"UsingDevType", One, kVoid},
        {L"HideCallandMuteBtn", True, kVoid},
    };
    for (const MemberCase& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)));
        EXPECT_EQ(CallLong(c.name, c.args()), c.expected);
    }
    // Without a panel nothing asked the host for another place.
    EXPECT_EQ(host_->PosRectChanges(), 0);
}

TEST_F(HostedControl, NamesArgumentsAndTypesAreChecked) {
    VARIANT result;
    DISPID id = 0;
    LPOLESTR unknown[1] = {const_cast<LPOLESTR>(L"NoSuchMember")};
    EXPECT_EQ(host_->Dispatch()->GetIDsOfNames(IID_NULL, unknown, 1, 0, &id), DISP_E_UNKNOWNNAME);
    EXPECT_EQ(Call(L"OpenSetPage", {}, &result), DISP_E_BADPARAMCOUNT);
    EXPECT_EQ(Call(L"OpenSetPage", {TextArg(L"not a number")}, &result), DISP_E_TYPEMISMATCH);
    // Names are not case-sensitive in scripts; numbers in text are coerced.
    EXPECT_EQ(CallLong(L"getALGOenable", {TextArg(L"12")}), 0);
}

TEST_F(HostedControl, TheUrlPropertyKeepsWhatFitsAndRefusesAnOverlongAddress) {
    VARIANT value = TextArg(L"http://192.168.1.20");
    EXPECT_EQ(host_->PutProperty(L"sUrl", value), S_OK);
    ::VariantClear(&value);
    VARIANT got;
    ASSERT_EQ(Call(L"sUrl", {}, &got), S_OK);
    ASSERT_EQ(got.vt, VT_BSTR);
    EXPECT_STREQ(got.bstrVal, L"http://192.168.1.20");
    ::VariantClear(&got);

    // An address that cannot fit the stream-address buffer with its port,
    // channel path and account is refused whole, never cut.
    const std::wstring longUrl = L"http://" + std::wstring(240, L'a');
    value = TextArg(longUrl.c_str());
    EXPECT_EQ(host_->PutProperty(L"sUrl", value), E_INVALIDARG);
    ::VariantClear(&value);
    ASSERT_EQ(Call(L"sUrl", {}, &got), S_OK);
    EXPECT_STREQ(got.bstrVal, L"http://192.168.1.20");
    ::VariantClear(&got);
    EXPECT_EQ(CallLong(L"SetUrl", {TextArg(longUrl.c_str()), LongArg(80), LongArg(-1)}), 0);
    // A NULL string from a script is the empty address.
    value = TextArg(nullptr);
    EXPECT_EQ(host_->PutProperty(L"sUrl", value), S_OK);
    ASSERT_EQ(Call(L"sUrl", {}, &got), S_OK);
    EXPECT_EQ(::SysStringLen(got.bstrVal), 0u);
    ::VariantClear(&got);
}

TEST_F(HostedControl, PlayBackRunsOnlyThePlayerBesideTheControlAndSaysWhenItIsMissing) {
    // The shell's search path is never used: a missing player beside the
    // control is a failure, not a success.
    EXPECT_EQ(CallLong(L"PlayBack"), LONG(0xA1888004));
    EXPECT_EQ(CallLong(L"PlayTunoractl"), kVoid);
}

TEST_F(HostedControl, ScriptTrueCountsAsOneWhereAFlagIsMeant) {
    // true (-1) for the first switch and the first flag, 5 as the value; no
    // camera listens on the loopback port, so only the flags file is left.
    // The upload goes only to the host of the control's URL, and the flags
    // file is written only by an upload: without the URL the test read what
    // another program had left there.
    ASSERT_NE(CallLong(L"SetUrl", Url()), 0);
    VARIANT result;
    std::vector<VARIANT> args = {TextArg(L"127.0.0.1"), BoolArg(true), LongArg(0),
                                 LongArg(-1),           LongArg(5),    BoolArg(true)};
    for (int i = 0; i < 7; ++i) args.push_back(LongArg(i == 6 ? -1 : 0));
    args.push_back(TextArg(L""));
    ASSERT_EQ(Call(L"SendCfgData", args, &result), S_OK);
    EXPECT_EQ(CallLong(L"GetAlgoEnable", {LongArg(0)}), 1);
    EXPECT_EQ(CallLong(L"GetAlgoEnable", {LongArg(1)}), 0);
    EXPECT_EQ(CallLong(L"GetAlgoEnable", {LongArg(2)}), 1);
    EXPECT_EQ(CallLong(L"GetAlgoEnable", {LongArg(3)}), 5);
    EXPECT_EQ(CallLong(L"GetAlgoEnable", {LongArg(4)}), 1);
    EXPECT_EQ(CallLong(L"GetAlgoEnable", {LongArg(11)}), 1);
    EXPECT_EQ(CallLong(L"GetAlgoEnable", {LongArg(12)}), 0);
}

TEST_F(HostedControl, TypeInformationDescribesTheInterfaceAndItsEvents) {
    ITypeInfo* info = nullptr;
    ASSERT_EQ(host_->Dispatch()->GetTypeInfo(0, 0, &info), S_OK);
    TYPEATTR* attr = nullptr;
    ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
    EXPECT_EQ(attr->typekind, TKIND_DISPATCH);
    EXPECT_EQ(attr->cVars, 1);
    info->ReleaseTypeAttr(attr);
    LPOLESTR names[1] = {const_cast<LPOLESTR>(L"GetVersion")};
    MEMBERID id = 0;
    EXPECT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK);
    EXPECT_EQ(id, 10);
    names[0] = const_cast<LPOLESTR>(L"AboutBox");
    EXPECT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK);
    EXPECT_EQ(id, DISPID_ABOUTBOX);
    info->Release();

    IProvideClassInfo2* classInfo = nullptr;
    ASSERT_EQ(host_->Object()->QueryInterface(IID_IProvideClassInfo2,
                                              reinterpret_cast<void**>(&classInfo)),
              S_OK);
    GUID events{};
    EXPECT_EQ(classInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &events), S_OK);
    IConnectionPointContainer* points = nullptr;
    ASSERT_EQ(host_->Object()->QueryInterface(IID_IConnectionPointContainer,
                                              reinterpret_cast<void**>(&points)),
              S_OK);
    IConnectionPoint* point = nullptr;
    EXPECT_EQ(points->FindConnectionPoint(events, &point), S_OK);
    if (point != nullptr) point->Release();
    points->Release();
    classInfo->Release();
}

TEST_F(HostedControl, ReportsItsStatusTypeNameAndGeneralPropertyPage) {
    DWORD status = 0;
    EXPECT_EQ(host_->Object()->GetMiscStatus(DVASPECT_CONTENT, &status), S_OK);
    EXPECT_EQ(status, 0x20191u);
    LPOLESTR type = nullptr;
    ASSERT_EQ(host_->Object()->GetUserType(USERCLASSTYPE_FULL, &type), S_OK);
    EXPECT_STREQ(type, L"Panoctl Control");
    ::CoTaskMemFree(type);

    ISpecifyPropertyPages* specify = nullptr;
    ASSERT_EQ(host_->Object()->QueryInterface(IID_ISpecifyPropertyPages,
                                              reinterpret_cast<void**>(&specify)),
              S_OK);
    CAUUID pages{};
    ASSERT_EQ(specify->GetPages(&pages), S_OK);
    ASSERT_EQ(pages.cElems, 1u);
    IPropertyPage* page = nullptr;
    ASSERT_EQ(::CoCreateInstance(pages.pElems[0], nullptr, CLSCTX_INPROC_SERVER, IID_IPropertyPage,
                                 reinterpret_cast<void**>(&page)),
              S_OK);
    PROPPAGEINFO info{};
    ASSERT_EQ(page->GetPageInfo(&info), S_OK);
    EXPECT_STREQ(info.pszTitle, L"General");
    EXPECT_GT(info.size.cx, 0);
    EXPECT_EQ(page->IsPageDirty(), S_FALSE);
    ::CoTaskMemFree(info.pszTitle);
    page->Release();
    ::CoTaskMemFree(pages.pElems);
    specify->Release();
}

TEST_F(HostedControl, SavesAndLoadsItsStateThroughAStream) {
    IPersistStreamInit* persist = nullptr;
    ASSERT_EQ(
        host_->Object()->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&persist)),
        S_OK);
    IStream* stream = nullptr;
    ASSERT_EQ(::CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
    EXPECT_EQ(persist->Save(stream, TRUE), S_OK);
    EXPECT_EQ(persist->IsDirty(), S_FALSE);
    LARGE_INTEGER start{};
    stream->Seek(start, STREAM_SEEK_SET, nullptr);
    EXPECT_EQ(persist->Load(stream), S_OK);
    stream->Release();
    persist->Release();
}

TEST_F(HostedControl, TheModuleMayUnloadOnlyWhenNothingOfItLives) {
    HMODULE module = ::GetModuleHandleA(OcxPath().c_str());
    ASSERT_NE(module, nullptr);
    auto canUnload = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
        reinterpret_cast<void*>(::GetProcAddress(module, "DllCanUnloadNow")));
    ASSERT_NE(canUnload, nullptr);
    EXPECT_EQ(canUnload(), S_FALSE);
    host_->Close();
    EXPECT_EQ(canUnload(), S_OK);
}

}  // namespace
}  // namespace panoctltest
