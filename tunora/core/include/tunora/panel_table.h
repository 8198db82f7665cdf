// The tuning pages: their types, tree order, names and dialog templates,
// and the status line's messages.
#pragma once

#include <cstdint>

enum qxTREEPANEL_E : int32_t {
    qxTREEPANEL_TOP = 0,
    qxTREEPANEL_DEFECT_PIXEL = 1,
    qxTREEPANEL_GAMMA = 2,
    qxTREEPANEL_SHADING = 3,
    qxTREEPANEL_3DNR = 4,
    qxTREEPANEL_SHARPEN = 5,
    qxTREEPANEL_EXPOSURE = 6,
    qxTREEPANEL_WDR = 7,
    qxTREEPANEL_DEMOSAIC = 8,
    qxTREEPANEL_AUTO_IRIS = 9,
    qxTREEPANEL_WHITE_BALANCE = 10,
    qxTREEPANEL_COLOR = 11,
    qxTREEPANEL_STATISTICS = 12,
    qxTREEPANEL_CONFIG_FILE = 13,
    qxTREEPANEL_NONE = 14,
};

namespace tunora {

struct PanelEntry {
    uint32_t type;
    uint32_t templateId;
};

constexpr int kPanelCount = 14;
// The tree's order; the only place that fixes it.
extern const PanelEntry PanelTable[kPanelCount];
// The tree caption of a page type; null outside 0..13.
const char* PanelName(int32_t type);

// String-table ids of the status line.
enum StatusId : int32_t {
    kStatusGetValuesSuccess = 212,
    kStatusGetValuesFail = 213,
    kStatusSetSuccess = 214,
    kStatusSetFail = 215,
    kStatusReadDataSuccess = 216,
    kStatusReadDataFail = 217,
    kStatusWriteDataSuccess = 218,
    kStatusWriteDataFail = 219,
    kStatusDownloadSuccess = 220,
    kStatusDownloadFail = 221,
    kStatusUploadSuccess = 222,
    kStatusUploadFail = 223,
    kStatusNetDisconnected = 224,
    // The library session could not be opened. Outside the string ids the
    // pages use (225 is a tooltip of the Exposure page).
    kStatusNoSession = 233,
};

// Library result meaning "no answer from the board".
constexpr int32_t kResultNoAnswer = -3;

// The status after showing a page: first the result of its first read,
// second that of the repeated read (only used when first failed).
int32_t StatusAfterRead(int32_t first, int32_t second);

}  // namespace tunora
