// The configuration wrapper: the master file names the control's folder,
// written only when that changes and never left empty.
#include "config/config_wrapper.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "conf_fixture.h"
#include "config/atomic_file.h"
#include "config/conf_access.h"

namespace panoctl {
namespace {

class Wrapper : public ::testing::Test {
protected:
    // Leaves no hook behind, so later tests replace files without calling CountReplace or
    // DieBeforeReplace.
    void TearDown() override { SetReplaceHookForTest(nullptr); }
};

// Each call of the hook is one file replacement, so the counter tells how many times a file was
// rewritten.
int g_replacements = 0;
void CountReplace(const std::string&, const std::string&) {
    ++g_replacements;
}

TEST_F(Wrapper, TheMasterFileNamesTheFolderAndIsWrittenOnlyOnChange) {
    ConfFolder f("wrap_master");
    // The master file names a different folder, so the first wrapper has to rewrite it.
    f.Write("config_cfgaccess.ini", "[moudule]\r\npath=D:\\elsewhere\\\r\nmodule_num=0\r\n");
    g_replacements = 0;
    SetReplaceHookForTest(&CountReplace);
    {
        ConfigWrapper first(f.folder);
        EXPECT_TRUE(first.Loaded());
        // The second wrapper finds the folder already recorded and writes nothing, which is why
        // exactly one replacement is counted.
        ConfigWrapper second(f.folder);  // a second instance shares the layer
        EXPECT_TRUE(second.Loaded());
    }
    EXPECT_EQ(g_replacements, 1);
    // The rewritten master file stores the path quoted after a padded "path" key.
    EXPECT_NE(f.Read("config_cfgaccess.ini").find("path                           = \"" + f.folder),
              std::string::npos);
}

TEST_F(Wrapper, ModuleSettingsThroughTheWrapper) {
    ConfFolder f("wrap_items", "[chnm]\r\nshowtype=2\r\n");
    ConfigWrapper w(f.folder);
    ASSERT_TRUE(w.Loaded());
    int32_t n = 0;
    EXPECT_EQ(w.GetInt("chnm_config", "chnm:showtype", 1, &n), 0);
    EXPECT_EQ(n, 2);
    // Calling Init again with the wrapper's own master path succeeds while the layer is loaded.
    EXPECT_EQ(w.Init(w.MasterPath()), 0);
}

TEST_F(Wrapper, AFolderTooLongIsNotLoaded) {
    const std::string folder = "D:\\" + std::string(kMaxModuleFolder, 'x') + "\\";
    ConfigWrapper w(folder);
    EXPECT_FALSE(w.Loaded());
    int32_t n = 42, b = 42;
    // An unloaded wrapper reports kConfigNotLoaded from GetInt and leaves n untouched.
    EXPECT_EQ(w.GetInt("chnm_config", "chnm:showtype", 1, &n), kConfigNotLoaded);
    EXPECT_EQ(n, 42);
    // GetBool returns 0 even when unloaded, but still leaves b at 42 rather than storing the
    // default.
    EXPECT_EQ(w.GetBool("chnm_config", "a:b", 1, &b), 0);
    EXPECT_EQ(b, 42);
}

void DieBeforeReplace(const std::string&, const std::string&) {
    std::_Exit(3);
}

TEST_F(Wrapper, ACrashWhileRecordingTheFolderKeepsTheMasterFile) {
    if (qxtest::kWindows) GTEST_SKIP() << "the process is ended by a death test natively";
    ConfFolder f("wrap_crash");
    f.Write("config_cfgaccess.ini", "[moudule]\r\npath=D:\\old\\\r\nmodule_num=0\r\n");
    const std::string before = f.Read("config_cfgaccess.ini");
    EXPECT_EXIT(
        {
            SetReplaceHookForTest(&DieBeforeReplace);
            ConfigWrapper w(f.folder);
        },
        ::testing::ExitedWithCode(3), "");
    // The crash hit before the replacement, so the master file still names D:\old\.
    EXPECT_EQ(f.Read("config_cfgaccess.ini"), before);
}

}  // namespace
}  // namespace panoctl
