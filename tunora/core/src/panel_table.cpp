/*
 * Holds the fixed table of panel entries and their display names, and maps the results of a pair
 * of reads to the status a page shows.
 */
#include "tunora/panel_table.h"

namespace tunora {

const PanelEntry PanelTable[kPanelCount] = {
    {0, 143}, {1, 156}, {4, 144}, {5, 145},  {6, 146},  {3, 147},  {7, 148},
    {2, 129}, {8, 149}, {9, 207}, {10, 150}, {11, 151}, {12, 152}, {13, 158},
};

const char* PanelName(int32_t type) {
    static const char* const kNames[kPanelCount] = {
        "Top", "Defect Pixel", "Gamma",     "Shading",       "3D NR", "Sharpen",    "Exposure",
        "WDR", "Demosaic",     "Auto Iris", "White Balance", "Color", "Statistics", "Config File",
    };
    // A type outside 0..kPanelCount−1 gives nullptr, so the result must be checked before use.
    if (type < 0 || type >= kPanelCount) return nullptr;
    return kNames[type];
}

int32_t StatusAfterRead(int32_t first, int32_t second) {
    // second is looked at only when the read failed, to tell a lost connection apart from a failed
    // read.
    if (first == 0) return kStatusGetValuesSuccess;
    return second == kResultNoAnswer ? kStatusNetDisconnected : kStatusGetValuesFail;
}

}  // namespace tunora
