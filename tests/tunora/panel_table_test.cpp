#include "tunora/panel_table.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(PanelTable, TreeOrderIsTheTableOrder) {
    const char* expected[] = {"Top",        "Defect Pixel", "3D NR",         "Sharpen",
                              "Exposure",   "Shading",      "WDR",           "Gamma",
                              "Demosaic",   "Auto Iris",    "White Balance", "Color",
                              "Statistics", "Config File"};
    for (int i = 0; i < tunora::kPanelCount; ++i) {
        EXPECT_EQ(std::string(tunora::PanelName(tunora::PanelTable[i].type)), expected[i]);
    }
    EXPECT_EQ(tunora::PanelTable[0].templateId, 143u);
    EXPECT_EQ(tunora::PanelTable[7].templateId, 129u);
    EXPECT_EQ(tunora::PanelName(14), nullptr);
    EXPECT_EQ(tunora::PanelName(-1), nullptr);
}

TEST(PanelTable, StatusAfterReadingAPage) {
    EXPECT_EQ(tunora::StatusAfterRead(0, 99), tunora::kStatusGetValuesSuccess);
    EXPECT_EQ(tunora::StatusAfterRead(-3, -3), tunora::kStatusNetDisconnected);
    EXPECT_EQ(tunora::StatusAfterRead(-5, 0), tunora::kStatusGetValuesFail);
    EXPECT_EQ(tunora::StatusAfterRead(-3, -5), tunora::kStatusGetValuesFail);
}

// The string ids the pages take from the string table run from 101 to 225
// (225 is the Exposure page's "ae tolerance"); the status messages are 212
// to 224. A status of the program's own must not borrow one of them.
TEST(PanelTable, StatusIdsOfTheProgramsOwnAreFree) {
    EXPECT_GT(tunora::kStatusNoSession, 225);
    for (int32_t id = tunora::kStatusGetValuesSuccess; id <= tunora::kStatusNetDisconnected; ++id) {
        EXPECT_NE(tunora::kStatusNoSession, id);
    }
}

}  // namespace
