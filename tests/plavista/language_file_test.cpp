// The built-in language files (as the build writes them) and the reading of
// any language file.
#include "plavista/language_file.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace plavista {
namespace {

// Opens the file in binary mode so that CR LF pairs reach the test unchanged. A missing file
// yields an empty string, which each test stops on with ASSERT_FALSE.
std::string Built(const char* name) {
    std::ifstream in(std::string(PLAVISTA_LANG_DIR) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(LanguageFiles, EnglishBytesStartWithTheSettingAndThreeBlankLines) {
    const std::string eng = Built("Multi_eng.ini");
    ASSERT_FALSE(eng.empty());
    // rfind(..., 0) == 0 requires the file to start with exactly this text, including the three
    // empty lines and the blank after "open".
    EXPECT_EQ(
        eng.rfind("[Setting]\r\nLanguage=english\r\n\r\n\r\n\r\n[String]\r\nIDS_TIP_OPEN=open \r\n",
                  0),
        0u);
    EXPECT_EQ(eng.substr(eng.size() - 2), "\r\n");
    EXPECT_EQ(eng.find("\n\n"), std::string::npos);  // every line ends CR LF
    // Every byte must be below 0x80, so the English file is plain ASCII.
    for (char c : eng) EXPECT_LT(static_cast<unsigned char>(c), 0x80);
    EXPECT_EQ(eng.find("IDS_TIP_ONEBYONE"), std::string::npos);
    const size_t save = eng.find("IDS_BTN_SAVE=Save\r\n");
    ASSERT_NE(save, std::string::npos);
    // The save line appears twice in a row: the second one starts 19 bytes after the first, which
    // is exactly the first line's length.
    EXPECT_EQ(eng.find("IDS_BTN_SAVE=Save\r\n", save + 1), save + 19);
    EXPECT_LT(eng.find("IDS_TIP_SPEEDDOWN"), eng.find("IDS_TIP_VOL"));
}

TEST(LanguageFiles, ChineseIsCodePage936WithTheExtraKey) {
    const std::string ch = Built("Multi_ch.ini");
    ASSERT_FALSE(ch.empty());
    EXPECT_NE(ch.find("Language=chinese\r\n"), std::string::npos);
    EXPECT_NE(ch.find("IDS_TIP_PLAY=\xB2\xA5\xB7\xC5\r\n"), std::string::npos);  // bo fang
    const size_t slow = ch.find("IDS_TIP_SPEEDDOWN=");
    const size_t step = ch.find("IDS_TIP_ONEBYONE=");
    ASSERT_NE(step, std::string::npos);
    // In the Chinese file the extra key sits between the speed-down and volume keys.
    EXPECT_LT(slow, step);
    EXPECT_LT(step, ch.find("IDS_TIP_VOL="));
    const LanguageTexts t = LanguageTexts::Parse(ch);
    EXPECT_EQ(t.Language(), "chinese");
    EXPECT_EQ(t.Text("IDS_CB_INTERFACE"), "OSD");
}

TEST(LanguageFiles, BuiltInEnglishTextsKeepTheirTrailingBlanks) {
    const LanguageTexts t = LanguageTexts::Parse(Built("Multi_eng.ini"));
    EXPECT_EQ(t.Language(), "english");
    const struct {
        const char* key;
        const char* text;
    } cases[] = {{"IDS_TIP_OPEN", "open "},
                 {"IDS_TIP_VOL", "Volume Slider "},
                 {"ids_tip_play", "Play"},
                 {"IDS_MENU_FULLSCREEN", "FullScreen"},
                 {"IDS_ERR_FILEPATH", "incorrect file path!"},
                 {"IDS_TIP_ONEBYONE", "Not found"}};
    // The lower-case key still finds IDS_TIP_PLAY, so key lookup ignores case; the key absent from
    // the English file gives "Not found".
    for (const auto& c : cases) EXPECT_EQ(t.Text(c.key), c.text) << c.key;
}

TEST(LanguageTexts, ReadsAnyProfileFile) {
    const LanguageTexts t = LanguageTexts::Parse(
        "; note\n[setting]\nLANGUAGE = English\n[STRING]\nA=one\\ntwo\r\na=second\nB\nC=x\\");
    EXPECT_EQ(t.Language(), "English");
    EXPECT_EQ(t.Text("A"), "one\ntwo");  // first of a repeated key
    EXPECT_EQ(t.Text("B"), "Not found");
    EXPECT_EQ(t.Text("C"), "x\\");
    EXPECT_EQ(LanguageTexts::Parse("").Text("A"), "Not found");
    const LanguageTexts big = LanguageTexts::Parse("[String]\nK=" + std::string(2000, 'z'));
    // A 2000-character value is cut to 999 characters.
    EXPECT_EQ(big.Text("K").size(), 999u);
}

}  // namespace
}  // namespace plavista
