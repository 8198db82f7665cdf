// The dispatch table's decoding of script arguments: order, coercion, NULL
// text and flags.
#include <gtest/gtest.h>

#include "control/dispatch_table.h"
#include "ole_host.h"

namespace panoctl {
namespace {

using panohost::BoolArg;
using panohost::LongArg;
using panohost::TextArg;

// Decodes args given in the script's order (Invoke sees them reversed).
HRESULT Decode(const wchar_t* name, std::vector<VARIANT> args, std::vector<DispArg>* out) {
    // Unknown names fail before any argument is read. The reversed copy puts the last script
    // argument first, as DISPPARAMS lists them, and only the script-order vector is cleared
    // afterwards.
    const DispMember* member = FindMember(name);
    if (member == nullptr) return DISP_E_UNKNOWNNAME;
    std::vector<VARIANT> reversed(args.rbegin(), args.rend());
    DISPPARAMS params{reversed.data(), nullptr, UINT(reversed.size()), 0};
    UINT argError = 0;
    HRESULT hr = DecodeArgs(*member, params, out, &argError);
    panohost::ClearArgs(&args);
    return hr;
}

TEST(DispatchArgs, ArriveInTheScriptsOrder) {
    std::vector<DispArg> out;
    ASSERT_EQ(Decode(L"SetWndPos", {LongArg(1), LongArg(2), LongArg(3), LongArg(4)}, &out), S_OK);
    ASSERT_EQ(out.size(), 4u);
    // Values 1 to 4 landing in places 0 to 3 show that the decoder undid the reversal.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i].value, i + 1);
}

struct FlagCase {
    const wchar_t* member;
    VARIANT (*arg)();
    int32_t expected;
};

VARIANT ScriptTrue() {
    return BoolArg(true);
}
VARIANT MinusOne() {
    return LongArg(-1);
}
VARIANT Seven() {
    return LongArg(7);
}
VARIANT Nought() {
    return LongArg(0);
}
VARIANT TextTrue() {
    return TextArg(L"-1");
}

TEST(DispatchArgs, AnyNonZeroFlagIsOneAndOtherNumbersStayAsGiven) {
    // Flag members turn any non-zero value, whether script true (-1), -1, 7 or the text "-1", into
    // 1; Record keeps -1, ShowNumWin keeps 7, and OpenSetPage takes script true as -1.
    const FlagCase cases[] = {
        {L"HideCallandMuteBtn", ScriptTrue, 1},
        {L"HideCallandMuteBtn", MinusOne, 1},
        {L"HideCallandMuteBtn", Nought, 0},
        {L"Stop", MinusOne, 1},
        {L"Stop", Seven, 1},
        {L"UsingDevType", ScriptTrue, 1},
        {L"UsingDevType", TextTrue, 1},
        {L"Record", MinusOne, -1},
        {L"ShowNumWin", Seven, 7},
        {L"OpenSetPage", ScriptTrue, -1},
    };
    for (const FlagCase& c : cases) {
        std::vector<DispArg> out;
        ASSERT_EQ(Decode(c.member, {c.arg()}, &out), S_OK);
        // The name's length, streamed in place of the wide name, tells the failing case apart.
        EXPECT_EQ(out[0].value, c.expected) << std::wstring(c.member).size();
    }
}

TEST(DispatchArgs, TextIsCoercedAndANullStringIsEmpty) {
    std::vector<DispArg> out;
    // A null text decodes as empty and "554" is coerced to 554; the second call turns the number
    // 12 into the text "12".
    ASSERT_EQ(Decode(L"SetUrl", {TextArg(nullptr), TextArg(L"554"), LongArg(2)}, &out), S_OK);
    EXPECT_EQ(out[0].text, "");
    EXPECT_EQ(out[1].value, 554);
    ASSERT_EQ(Decode(L"SetUrl", {LongArg(12), LongArg(0), LongArg(2)}, &out), S_OK);
    EXPECT_EQ(out[0].text, "12");
}

TEST(DispatchArgs, MembersAreFoundByNameOrNumberAndCountsChecked) {
    // Names match without regard to case: "getversion" finds member 10.
    ASSERT_NE(FindMember(L"getversion"), nullptr);
    EXPECT_EQ(FindMember(L"getversion")->id, 10);
    // Number -552 finds a member that takes no arguments, while 27 finds none.
    EXPECT_EQ(FindMember(DISPID(-552))->argCount, 0);
    EXPECT_EQ(FindMember(L"GetVersionX"), nullptr);
    EXPECT_EQ(FindMember(DISPID(27)), nullptr);
    std::vector<DispArg> out;
    // One argument where SetWndPos takes four fails the count check.
    EXPECT_EQ(Decode(L"SetWndPos", {LongArg(1)}, &out), DISP_E_BADPARAMCOUNT);
}

}  // namespace
}  // namespace panoctl
