// regsvr32 writes the keys a container looks for, and removes them again.
#include <fstream>
#include <sstream>

#include "control_fixture.h"

namespace panoctltest {
namespace {

// Keys under HKEY_CLASSES_ROOT; kLibrary has no prefix because it is both the TypeLib value and a
// subkey of "TypeLib\\".
constexpr char kControl[] = "CLSID\\{3BC745EA-227D-40C8-8689-F7337122DD6C}";
constexpr char kPage[] = "CLSID\\{31DF1F6A-9DB6-49EF-9C80-A6C98016287F}";
constexpr char kLibrary[] = "{0E7636D7-5DE1-432E-963D-61D531221D37}";

// Any open failure, not only a missing key, reads as absent.
bool KeyExists(const std::string& key) {
    HKEY handle = nullptr;
    if (::RegOpenKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(handle);
    return true;
}

// A null name reads the key's default value. A missing value, a non-string type or a value over
// 1024 bytes all give "(missing)", which matches no expected string, so the mismatch shows in the
// failure output.
std::string Value(const std::string& key, const char* name = nullptr) {
    char text[1024] = {};
    DWORD size = sizeof(text);
    if (::RegGetValueA(HKEY_CLASSES_ROOT, key.c_str(), name, RRF_RT_REG_SZ, nullptr, text, &size) !=
        ERROR_SUCCESS)
        return "(missing)";
    return text;
}

struct KeyCase {
    std::string key;
    const char* name;
    // The value under the key; null means the default value.
    std::string expected;  // empty: the key must exist, whatever its value
};

// InprocServer32 must name the built OCX, and ToolboxBitmap32 is that path plus ", 1". The two
// component categories must carry their names under "409", so they are checked from both sides.
std::vector<KeyCase> ExpectedKeys() {
    const std::string control = kControl, page = kPage;
    return {
        {control, nullptr, "Panoctl Control"},
        {control + "\\InprocServer32", nullptr, OcxPath()},
        {control + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {control + "\\ProgID", nullptr, "PANOVIEW.PanoviewCtrl.1"},
        {control + "\\Control", nullptr, ""},
        {control + "\\MiscStatus\\1", nullptr, "131473"},
        {control + "\\TypeLib", nullptr, kLibrary},
        {control + "\\Version", nullptr, "1.0"},
        {control + "\\ToolboxBitmap32", nullptr, OcxPath() + ", 1"},
        {control + "\\Implemented Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}", nullptr, ""},
        {control + "\\Implemented Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}", nullptr, ""},
        {"PANOVIEW.PanoviewCtrl.1\\CLSID", nullptr, "{3BC745EA-227D-40C8-8689-F7337122DD6C}"},
        {page, nullptr, "Panoctl Property Page"},
        {page + "\\InprocServer32", "ThreadingModel", "Apartment"},
        {"PANOVIEW.PanoviewPropPage.1\\CLSID", nullptr, "{31DF1F6A-9DB6-49EF-9C80-A6C98016287F}"},
        {std::string("TypeLib\\") + kLibrary + "\\1.0", nullptr, ""},
        {"Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}", "409",
         "Controls safely scriptable!"},
        {"Component Categories\\{7DD95802-9882-11CF-9FA9-00AA006C42C4}", "409",
         "Controls safely initializable from persistent data!"},
    };
}

using Registration = RegisteredControl;

// ASSERT_TRUE stops at the first missing key, so the keys after it go unchecked in that run.
TEST_F(Registration, WritesEveryKeyOfTheControlAndItsPage) {
    for (const KeyCase& c : ExpectedKeys()) {
        // Labels each failure with its key and, when one is named, its value.
        SCOPED_TRACE(c.key + (c.name ? std::string(" : ") + c.name : std::string()));
        ASSERT_TRUE(KeyExists(c.key));
        if (!c.expected.empty()) {
            EXPECT_EQ(Value(c.key, c.name), c.expected);
        }
    }
}

TEST_F(Registration, RegQueryShowsTheProgIdsClass) {
    char temp[MAX_PATH] = {};
    ::GetTempPathA(MAX_PATH, temp);
    const std::string out = std::string(temp) + "panoctl_reg_query.txt";
    // reg.exe runs as a separate process whose output goes to a temp file, so only that file's
    // text is checked; the file is not removed afterwards.
    ASSERT_EQ(RunProgram("reg.exe query \"HKCR\\PANOVIEW.PanoviewCtrl.1\\CLSID\"", out), 0);
    std::ifstream file(out);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("{3BC745EA-227D-40C8-8689-F7337122DD6C}"), std::string::npos)
        << text.str();
}

// Runs last in the program (tests run in the order written): the control is
// unregistered and then registered again for any later run.
TEST_F(Registration, ZUnregisterRemovesTheClassesProgIdsAndLibrary) {
    // If unregistering fails, the test stops here and the later Regsvr32(false) never runs, so the
    // keys may be left as they were.
    ASSERT_EQ(Regsvr32(true), 0);
    for (const std::string& key :
         {std::string(kControl), std::string(kPage), std::string("PANOVIEW.PanoviewCtrl.1"),
          std::string("PANOVIEW.PanoviewPropPage.1"),
          std::string("TypeLib\\") + kLibrary + "\\1.0"})
        EXPECT_FALSE(KeyExists(key)) << key;
    // The categories themselves stay for other controls.
    EXPECT_TRUE(KeyExists("Component Categories\\{7DD95801-9882-11CF-9FA9-00AA006C42C4}"));
    // Registers the control again, so the keys exist for any later run.
    EXPECT_EQ(Regsvr32(false), 0);
}

}  // namespace
}  // namespace panoctltest
