// GetVersion through IDispatch: the block fills an array of the caller's
// that holds it, and a single long (all a script can pass by reference) is
// refused without a byte written past it.
#include <cstring>

#include "control_fixture.h"

namespace panoctltest {
namespace {

VARIANT WordsByRef(SAFEARRAY** array) {
    VARIANT v;
    ::VariantInit(&v);
    v.vt = VT_BYREF | VT_ARRAY | VT_I4;
    v.pparray = array;
    return v;
}

class VersionBlock : public HostedControl {
protected:
    LONG GetVersion(VARIANT where, LONG length) {
        VARIANT result;
        std::vector<VARIANT> args = {where, panohost::LongArg(length)};
        EXPECT_EQ(host_->Call(L"GetVersion", args, &result), S_OK);
        return result.vt == VT_I4 ? result.lVal : 0x7EEEEEEE;
    }
};

TEST_F(VersionBlock, FillsAnArrayOfOneHundredWords) {
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_I4, 0, 100);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(GetVersion(WordsByRef(&array), 400), 0);
    const char* block = static_cast<const char*>(array->pvData);
    EXPECT_STREQ(block, "1.0.0.2");
    EXPECT_GT(std::strlen(block + 80), 0u);  // the streaming library's version
    EXPECT_STREQ(block + 160, "Panoview ActiveX Control Module");
    for (int i = 320; i < 400; ++i) EXPECT_EQ(block[i], 0) << i;
    ::SafeArrayDestroy(array);
}

TEST_F(VersionBlock, RefusesAShortArrayOrLengthWithoutWriting) {
    SAFEARRAY* array = ::SafeArrayCreateVector(VT_I4, 0, 99);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(GetVersion(WordsByRef(&array), 400), LONG(0xA1888002));
    EXPECT_EQ(static_cast<const int32_t*>(array->pvData)[0], 0);
    ::SafeArrayDestroy(array);
    array = ::SafeArrayCreateVector(VT_I4, 0, 100);
    EXPECT_EQ(GetVersion(WordsByRef(&array), 399), LONG(0xA1888002));
    ::SafeArrayDestroy(array);
    // A plain number is no place to write to.
    EXPECT_EQ(GetVersion(panohost::LongArg(0), 400), LONG(0xA1888001));
}

TEST_F(VersionBlock, ASingleLongBesideANoAccessPageIsRefusedWithoutAFault) {
    SYSTEM_INFO system;
    ::GetSystemInfo(&system);
    const size_t page = system.dwPageSize;
    auto* pages = static_cast<uint8_t*>(
        ::VirtualAlloc(nullptr, page * 2, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    ASSERT_NE(pages, nullptr);
    DWORD old = 0;
    ASSERT_TRUE(::VirtualProtect(pages + page, page, PAGE_NOACCESS, &old));
    auto* word = reinterpret_cast<LONG*>(pages + page - sizeof(LONG));
    *word = 1234;
    VARIANT single;
    ::VariantInit(&single);
    single.vt = VT_BYREF | VT_I4;
    single.plVal = word;
    EXPECT_EQ(GetVersion(single, 400), LONG(0xA1888002));
    EXPECT_EQ(*word, 1234);
    ::VirtualFree(pages, 0, MEM_RELEASE);
}

}  // namespace
}  // namespace panoctltest
