// Module configuration access over real files on the scratch drive.
#include "config/conf_access.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "conf_fixture.h"
#include "config/atomic_file.h"

namespace panoctl {
namespace {

// Every test loads the layer from its own scratch folder, and TearDown undoes whatever the test
// left loaded or hooked.
class ConfAccess : public ::testing::Test {
protected:
    // DeInit returns 0 while an Init is still counted. Looping until it fails undoes every Init a
    // test made, however many, so the next test's Init starts from an unloaded layer.
    void TearDown() override {
        while (QX_CONFACCESS_DeInit() == 0) {
        }
        // Clears the replace hook so a later save replaces its file without the hook being called.
        SetReplaceHookForTest(nullptr);
    }
};

TEST_F(ConfAccess, ReadsModuleItems) {
    // The fixture's master file maps module "chnm_config" to chnm.ini. Items are named
    // "section:key", so "0:DevIp" is DevIp in section [0].
    ConfFolder f("conf_read", "[chnm]\r\nshowtype=3\r\n[0]\r\nDevIp=10.0.0.7\r\nflag=Yes\r\n");
    ASSERT_EQ(QX_CONFACCESS_Init(f.Master().c_str()), 0);
    int32_t n = 0, b = -1;
    EXPECT_EQ(QX_CONFACCESS_GetInt("chnm_config", "chnm:showtype", 1, &n), 0);
    EXPECT_EQ(n, 3);
    char* text = nullptr;
    EXPECT_EQ(QX_CONFACCESS_GetString("chnm_config", "0:DevIp", "", &text), 0);
    EXPECT_STREQ(text, "10.0.0.7");
    std::free(text);
    // b starts at -1 and the default is 5, so reading 1 shows that "Yes" was parsed rather than a
    // default being returned.
    EXPECT_EQ(QX_CONFACCESS_GetBool("chnm_config", "0:flag", 5, &b), 0);
    EXPECT_EQ(b, 1);
    // For an unknown module the call fails with kConfErrNoModule but still stores the default 9 in
    // n.
    EXPECT_EQ(QX_CONFACCESS_GetInt("nothing", "a:b", 9, &n), kConfErrNoModule);
    EXPECT_EQ(n, 9);
}

struct BoolCase {
    const char* value;
    int32_t expected;
};

TEST_F(ConfAccess, BooleansByFirstCharacter) {
    // Values starting with Y, T or 1 read as 1, and those starting with N, F or 0 read as 0.
    // Anything else ("off", "2") gets the default 7 passed to GetBool.
    const BoolCase cases[] = {{"Yes", 1}, {"true", 1}, {"1", 1},   {"no", 0},
                              {"F", 0},   {"0", 0},    {"off", 7}, {"2", 7}};
    std::string module = "[b]\r\n";
    // Writes keys k0..k7 into section [b], one per case, so case i is read back as "b:k<i>".
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Appended piece by piece: "k" + std::to_string(i) trips a false
        // -Wrestrict in GCC 12 at -O3.
        module.append("k").append(std::to_string(i)).append("=").append(cases[i].value);
        module.append("\r\n");
    }
    ConfFolder f("conf_bool", module);
    ASSERT_EQ(QX_CONFACCESS_Init(f.Master().c_str()), 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        int32_t v = -1;
        // The return code is not checked; only the value stored in v is compared.
        QX_CONFACCESS_GetBool("chnm_config", ("b:k" + std::to_string(i)).c_str(), 7, &v);
        EXPECT_EQ(v, cases[i].expected) << cases[i].value;
    }
}

TEST_F(ConfAccess, SetStringAddsOnlyMissingItems) {
    ConfFolder f("conf_set", "[0]\r\nDevIp=1.2.3.4\r\n");
    ASSERT_EQ(QX_CONFACCESS_Init(f.Master().c_str()), 0);
    // SetString leaves an existing item alone and returns 1. It returns 0 when it adds the item.
    // PutString overwrites the item either way.
    EXPECT_EQ(QX_CONFACCESS_SetString("chnm_config", "0:DevIp", "5.6.7.8"), 1);
    EXPECT_EQ(QX_CONFACCESS_SetString("chnm_config", "0:DevChn", "2"), 0);
    EXPECT_EQ(QX_CONFACCESS_PutString("chnm_config", "0:DevIp", "5.6.7.8"), 0);
    char* text = nullptr;
    // "devip" finds the item stored as "DevIp", so key lookup ignores case.
    QX_CONFACCESS_GetString("chnm_config", "0:devip", nullptr, &text);
    EXPECT_STREQ(text, "5.6.7.8");
    std::free(text);
    // After ResetModule the items are gone from memory, so SetString adds DevIp again and returns
    // 0.
    EXPECT_EQ(QX_CONFACCESS_ResetModule("chnm_config"), 0);
    EXPECT_EQ(QX_CONFACCESS_SetString("chnm_config", "0:DevIp", "9.9.9.9"), 0);
}

TEST_F(ConfAccess, LineBreaksInValuesAreRefused) {
    ConfFolder f("conf_breaks");
    ASSERT_EQ(QX_CONFACCESS_Init(f.Master().c_str()), 0);
    // A CR LF inside a value would start a new "[evil]" section line in the saved file. PutString
    // refuses it with kConfErrBadArg, and the save that follows writes nothing of it.
    EXPECT_EQ(QX_CONFACCESS_PutString("chnm_config", "0:DevIp", "x\r\n[evil]"), kConfErrBadArg);
    EXPECT_EQ(QX_CONFACCESS_SaveModule("chnm_config"), 0);
    EXPECT_EQ(f.Read("chnm.ini").find("evil"), std::string::npos);
}

TEST_F(ConfAccess, ResetKeepsTheFileUntilTheSave) {
    ConfFolder f("conf_reset", "[0]\r\nDevIp=1.2.3.4\r\n");
    ASSERT_EQ(QX_CONFACCESS_Init(f.Master().c_str()), 0);
    // ResetModule empties only the in-memory module; chnm.ini still holds the old value until
    // SaveModule writes the new one.
    ASSERT_EQ(QX_CONFACCESS_ResetModule("chnm_config"), 0);
    EXPECT_NE(f.Read("chnm.ini").find("1.2.3.4"), std::string::npos);
    ASSERT_EQ(QX_CONFACCESS_SetString("chnm_config", "0:DevIp", "4.3.2.1"), 0);
    ASSERT_EQ(QX_CONFACCESS_SaveModule("chnm_config"), 0);
    EXPECT_NE(f.Read("chnm.ini").find("4.3.2.1"), std::string::npos);
}

TEST_F(ConfAccess, AFailedSaveIsReported) {
    ConfFolder f("conf_fail");
    ASSERT_EQ(QX_CONFACCESS_Init(f.Master().c_str()), 0);
    // A directory now stands where chnm.ini was, so the save cannot write it and must report
    // kConfErrWrite.
    ASSERT_TRUE(f.Block("chnm.ini"));
    EXPECT_EQ(QX_CONFACCESS_SaveModule("chnm_config"), kConfErrWrite);
}

TEST_F(ConfAccess, PathsTooLongAreRefusedNotCut) {
    ConfFolder f("conf_long");
    // A 260-character file name joined to the folder gives an overlong path. Init still succeeds,
    // but the module is not registered, so lookups report kConfErrNoModule rather than using a
    // shortened path.
    const std::string name(260, 'n');
    f.Write("config_cfgaccess.ini", "[moudule]\r\npath=" + f.folder +
                                        "\r\nmodule_num=1\r\nmodule1=chnm_config\r\n"
                                        "[chnm_config]\r\ncfg_filename=" +
                                        name + "\r\n");
    ASSERT_EQ(QX_CONFACCESS_Init(f.Master().c_str()), 0);
    int32_t n = 0;
    EXPECT_EQ(QX_CONFACCESS_GetInt("chnm_config", "a:b", 1, &n), kConfErrNoModule);
}

TEST_F(ConfAccess, InitIsCountedPerUser) {
    ConfFolder f("conf_count");
    ASSERT_EQ(QX_CONFACCESS_Init(f.Master().c_str()), 0);
    ASSERT_EQ(QX_CONFACCESS_Init(f.Master().c_str()), 0);  // a second instance
    // A different master file while started is refused with kConfErrStarted and adds no count: two
    // DeInits empty the count and the third reports kConfErrNotStarted.
    EXPECT_EQ(QX_CONFACCESS_Init("D:\\other\\config_cfgaccess.ini"), kConfErrStarted);
    EXPECT_EQ(QX_CONFACCESS_DeInit(), 0);
    int32_t n = 0;
    EXPECT_EQ(QX_CONFACCESS_GetInt("chnm_config", "a:b", 1, &n), 0);  // still loaded
    EXPECT_EQ(QX_CONFACCESS_DeInit(), 0);
    EXPECT_EQ(QX_CONFACCESS_DeInit(), kConfErrNotStarted);
}

// The hook is called before the new file replaces the old one. std::_Exit ends the process at once
// with code 3, as a crash at that point would.
void DieBeforeReplace(const std::string&, const std::string&) {
    std::_Exit(3);
}

TEST_F(ConfAccess, ACrashBetweenWriteAndReplaceLeavesTheOldFile) {
    // The death test's child process is not supported on Windows here, so the test is skipped
    // there.
    if (qxtest::kWindows) GTEST_SKIP() << "the process is ended by a death test natively";
    ConfFolder f("conf_crash", "[0]\r\nDevIp=1.2.3.4\r\n");
    const std::string before = f.Read("chnm.ini");
    EXPECT_EXIT(
        {
            QX_CONFACCESS_Init(f.Master().c_str());
            QX_CONFACCESS_PutString("chnm_config", "0:DevIp", "9.9.9.9");
            SetReplaceHookForTest(&DieBeforeReplace);
            QX_CONFACCESS_SaveModule("chnm_config");
        },
        ::testing::ExitedWithCode(3), "");
    // The parent process checks that the crash in the child left chnm.ini byte for byte as it was.
    EXPECT_EQ(f.Read("chnm.ini"), before);
}

}  // namespace
}  // namespace panoctl
