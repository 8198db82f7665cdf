// Each page's row table against the page descriptions, written out here by
// control id in the order the page reads: getter, setter (none: display
// only), maximum, tooltip string, layout, status name, dependants, the
// re-read a write triggers, the set-up order of the edit-sliders and what
// the page does after reading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "auto_iris_dlg.h"
#include "color_dlg.h"
#include "defect_pixel_dlg.h"
#include "demosaic_dlg.h"
#include "exposure_dlg.h"
#include "nr_dlg.h"
#include "shading_dlg.h"
#include "sharpen_dlg.h"
#include "statistics_dlg.h"
#include "top_dlg.h"
#include "wdr_dlg.h"
#include "white_balance_dlg.h"

namespace {

// One-letter aliases keep most expected rows on one line: C for check rows, S for slider rows, X
// for custom rows.
constexpr RowKind C = RowKind::kCheck;
constexpr RowKind S = RowKind::kSlider;
constexpr RowKind X = RowKind::kCustom;
// kStd is also the default of Expected::layout, so a row that leaves its layout out expects the
// standard one.
constexpr SliderLayout kStd = SliderLayout::kStandard;
constexpr SliderLayout kNarrow = SliderLayout::kNarrow;
constexpr SliderLayout kGain = SliderLayout::kGain;
constexpr SliderLayout kOffset = SliderLayout::kOffset;
constexpr SliderLayout kStat = SliderLayout::kStatistic;

// One expected row, filled by aggregate initialisation in member order; members left off the end
// keep their defaults. For example, {1094, S, QORA_DP_GetThresh, QORA_DP_SetThresh, 255, 127}
// expects the standard layout, the caption as status name, no dependants, no enabling on read and
// no re-read.
struct Expected {
    UINT id;
    RowKind kind;
    QoraGetter get;
    // nullptr expects a row without a setter, one that only displays; the Defect Pixel hot-pixel
    // count and the Statistics rows are such rows.
    QoraSetter set;
    uint32_t maximum;  // edit-sliders and custom rows
    // Tooltip string id, compared exactly; the 3D NR window-size row expects 0.
    UINT tooltip;
    SliderLayout layout = kStd;
    const char* status = nullptr;  // null: the caption
    // Compared element by element, so the order of the ids matters as well as the set.
    std::vector<UINT> dependants = {};
    bool onRead = false;
    // Expected reread.target and reread.delayMs; 0 and 0 expect no re-read. For example, {...,
    // 1072, 500} on the 3D NR row 1071 expects a write to it to re-read 1072 after 500 ms.
    UINT rereadId = 0;
    uint32_t rereadMs = 0;
};

// One page's expectations: name labels failures, table is the page's row table, and rows must
// match it row for row in order.
struct ExpectedPage {
    const char* name;
    const PageTable& table;
    std::vector<Expected> rows;
    // Expected set-up order of the edit-sliders, compared with what InitOrderOf derives from the
    // table.
    std::vector<UINT> initOrder;
    AfterRead afterRead;
    // Ids compared in order with the table's afterReadChecks; empty for pages with
    // AfterRead::kNothing.
    std::vector<UINT> afterReadChecks;
};

// A table with its own initOrder gives that order; otherwise the order is the slider rows in table
// order, with check and custom rows skipped. Top's rows hold sliders as 1089, 1094, 1090, 1091,
// 1093, 1092, yet the expected order ends with 1094, so Top's table must carry an explicit order
// to pass.
std::vector<UINT> InitOrderOf(const PageTable& t) {
    if (!t.initOrder.empty()) return {t.initOrder.begin(), t.initOrder.end()};
    std::vector<UINT> order;
    for (const PageRow& row : t.rows) {
        if (row.kind == RowKind::kSlider) order.push_back(row.id);
    }
    return order;
}

// Checks every field of every row, then the page-wide set-up order and after-read behaviour.
void Compare(const ExpectedPage& page) {
    SCOPED_TRACE(page.name);
    // Stops this Compare call when the row counts differ, so the indexing below stays in range;
    // the later Compare calls in the same test still run.
    ASSERT_EQ(page.table.rows.size(), page.rows.size());
    for (size_t i = 0; i < page.rows.size(); ++i) {
        const Expected& e = page.rows[i];
        const PageRow& r = page.table.rows[i];
        // Failures carry the expected id under the page name, so a mismatch names both page and
        // control.
        SCOPED_TRACE(e.id);
        EXPECT_EQ(r.id, e.id);
        EXPECT_EQ(r.kind, e.kind);
        EXPECT_EQ(r.get, e.get);
        EXPECT_EQ(r.set, e.set);
        // The maximum is only checked for slider and custom rows; the 0 written in every check row
        // is never compared.
        if (e.kind != C) {
            EXPECT_EQ(r.maximum, e.maximum);
        }
        EXPECT_EQ(r.tooltip, e.tooltip);
        EXPECT_EQ(r.layout, e.layout);
        // Both sides map null to the same text, so two nulls match while null against a name
        // fails; comparing strings compares contents, not pointers.
        EXPECT_EQ(std::string(r.statusName ? r.statusName : "<caption>"),
                  std::string(e.status ? e.status : "<caption>"));
        // Copying into a vector lets any range type compare element-wise, order included.
        EXPECT_EQ(std::vector<UINT>(r.dependants.begin(), r.dependants.end()), e.dependants);
        EXPECT_EQ(r.enableOnRead, e.onRead);
        EXPECT_EQ(r.reread.target, e.rereadId);
        EXPECT_EQ(r.reread.delayMs, e.rereadMs);
    }
    // Compared through InitOrderOf, so a table may leave initOrder empty when slider row order
    // already gives the expected order.
    EXPECT_EQ(InitOrderOf(page.table), page.initOrder);
    EXPECT_EQ(page.table.afterRead, page.afterRead);
    EXPECT_EQ(
        std::vector<UINT>(page.table.afterReadChecks.begin(), page.table.afterReadChecks.end()),
        page.afterReadChecks);
}

// Pages whose rows have no dependants, re-reads or status names, and that do nothing after
// reading.
TEST(PageTables, TopDefectPixelAndDemosaic) {
    Compare({"Top",
             CTopDlg::Rows(),
             {{1027, X, QORA_Top_GetRggb, QORA_Top_SetRggb, 3, 102},
              {1028, C, QORA_Top_GetBypassHotPixel, QORA_Top_SetBypassHotPixel, 0, 105},
              {1029, C, QORA_Top_GetBypass3DNR, QORA_Top_SetBypass3DNR, 0, 106},
              {1030, C, QORA_Top_GetBypassGain, QORA_Top_SetBypassGain, 0, 107},
              {1031, C, QORA_Top_GetBypassShading, QORA_Top_SetBypassShading, 0, 109},
              {1043, C, QORA_Top_GetBypassWdr, QORA_Top_SetBypassWdr, 0, 108},
              {1044, C, QORA_Top_GetBypassGammaRgb, QORA_Top_SetBypassGammaRgb, 0, 112},
              {1039, C, QORA_Top_GetBypassGammaFe, QORA_Top_SetBypassGammaFe, 0, 104},
              {1040, C, QORA_Top_GetBypassDemosaic, QORA_Top_SetBypassDemosaic, 0, 110},
              {1046, C, QORA_Top_GetBypassBalanceFe, QORA_Top_SetBypassBalanceFe, 0, 103},
              {1041, C, QORA_Top_GetBypassColorMatrix, QORA_Top_SetBypassColorMatrix, 0, 111},
              {1042, C, QORA_Top_GetBypassISP, QORA_Top_SetBypassISP, 0, 113},
              {1045, C, QORA_Top_GetFreezeFirmware, QORA_Top_SetFreezeFirmware, 0, 114},
              {1089, S, QORA_Top_GetSlowFrameRate, QORA_Top_SetSlowFrameRate, 255, 115},
              {1094, S, QORA_Top_GetBaseFps, QORA_Top_SetBaseFps, 3, 209},
              {1090, S, QORA_Top_GetLum, QORA_Top_SetLum, 100, 116},
              {1091, S, QORA_Top_GetContrast, QORA_Top_SetContrast, 100, 117},
              {1093, S, QORA_Top_GetSaturation, QORA_Top_SetSaturation, 100, 118},
              {1092, S, QORA_Top_GetHue, QORA_Top_SetHue, 100, 119}},
             {1089, 1090, 1091, 1093, 1092, 1094},
             AfterRead::kNothing,
             {}});
    // The six check rows come first; T0 to T4 take the narrow layout, and the hot-pixel count 1100
    // is display only, with maximum 1023.
    Compare({"Defect Pixel",
             CDefectPixelDlg::Rows(),
             {{1101, C, QORA_DP_GetIsAlgOpen, QORA_DP_SetIsAlgOpen, 0, 120},
              {1038, C, QORA_DP_GetCorrectEnbale, QORA_DP_SetCorrectEnbale, 0, 122},
              {1103, C, QORA_DP_GetIsShowHot, QORA_DP_SetIsShowHot, 0, 123},
              {1104, C, QORA_DP_GetDyFilterEnbale, QORA_DP_SetDyFilterEnbale, 0, 124},
              {1105, C, QORA_DP_GetClusterDetEnbale, QORA_DP_SetClusterDetEnbale, 0, 125},
              {1106, C, QORA_DP_GetIsShowDyHotPix, QORA_DP_SetIsShowDyHotPix, 0, 126},
              {1094, S, QORA_DP_GetThresh, QORA_DP_SetThresh, 255, 127},
              {1095, S, QORA_DP_GetT0, QORA_DP_SetT0, 255, 128, kNarrow},
              {1096, S, QORA_DP_GetT1, QORA_DP_SetT1, 255, 129, kNarrow},
              {1097, S, QORA_DP_GetT2, QORA_DP_SetT2, 255, 130, kNarrow},
              {1098, S, QORA_DP_GetT3, QORA_DP_SetT3, 255, 131, kNarrow},
              {1099, S, QORA_DP_GetT4, QORA_DP_SetT4, 255, 132, kNarrow},
              {1100, S, QORA_DP_GetHotPixCount, nullptr, 1023, 133}},
             {1094, 1095, 1096, 1097, 1098, 1099, 1100},
             AfterRead::kNothing,
             {}});
    // Two sliders and nothing else; the fallback and an explicit order both give {1042, 1043}.
    Compare({"Demosaic",
             CDemosaicDlg::Rows(),
             {{1042, S, QORA_Demosaic_GetLinearSlope, QORA_Demosaic_SetLinearSlope, 255, 175},
              {1043, S, QORA_Demosaic_GetOffset, QORA_Demosaic_SetOffset, 255, 176}},
             {1042, 1043},
             AfterRead::kNothing,
             {}});
}

// Pages whose check rows gate other controls and whose writes re-read display-only values.
TEST(PageTables, NoiseReductionAndSharpen) {
    // Check 1069 gates 1071 and the display-only 1072, and writing 1071 re-reads 1072 after 500
    // ms. Check 1070 gates the last three sliders, and after reading, the page writes back both
    // checks.
    Compare({"3D NR",
             C3DNRDlg::Rows(),
             {{1069,
               C,
               QORA_NR_GetIspEnbale,
               QORA_NR_SetIspEnbale,
               0,
               134,
               kStd,
               nullptr,
               {1071, 1072}},
              {1071,
               S,
               QORA_NR_GetTarThred,
               QORA_NR_SetTarThred,
               255,
               135,
               kStd,
               nullptr,
               {},
               false,
               1072,
               500},
              {1072, S, QORA_NR_GetThresh, nullptr, 255, 136},
              {1070,
               C,
               QORA_NR_Get3DNREnbale,
               QORA_NR_Set3DNREnbale,
               0,
               137,
               kStd,
               nullptr,
               {1074, 1075, 1076}},
              {1025, X, QORA_NR_GetWndSize, QORA_NR_SetWndSize, 3, 0},
              {1074, S, QORA_NR_GetSpaceRange, QORA_NR_SetSpaceRange, 255, 139},
              {1075, S, QORA_NR_GetTimeStrength, QORA_NR_SetTimeStrength, 15, 140},
              {1076, S, QORA_NR_GetTimeLimit, QORA_NR_SetTimeLimit, 255, 141}},
             {1071, 1072, 1074, 1075, 1076},
             AfterRead::kWriteBackChecks,
             {1069, 1070}});
    // The table lists 1070 before 1069. Writing 1070 re-reads the display-only 1078 at once, with
    // a 0 ms delay, and writing 1085 re-reads it after 200 ms. The three named checks enable their
    // dependants on read, and the set-up order differs from row order, so it must come from the
    // table.
    Compare({"Sharpen",
             CSharpenDlg::Rows(),
             {{1070,
               C,
               QORA_Sharpen_GetIspManuelEnbale,
               QORA_Sharpen_SetIspManuelEnbale,
               0,
               143,
               kStd,
               nullptr,
               {},
               false,
               1078,
               0},
              {1069,
               C,
               QORA_Sharpen_GetIspEnbale,
               QORA_Sharpen_SetIspEnbale,
               0,
               142,
               kStd,
               "Pre Sharpen Enable",
               {1078, 1070, 1085},
               true},
              {1085,
               S,
               QORA_Sharpen_GetIspTarStrength,
               QORA_Sharpen_SetIspTarStrength,
               255,
               144,
               kStd,
               nullptr,
               {},
               false,
               1078,
               200},
              {1078, S, QORA_Sharpen_GetIspStrength, nullptr, 255, 145},
              {1079,
               C,
               QORA_Sharpen_GetVppEnbale,
               QORA_Sharpen_SetVppEnbale,
               0,
               146,
               kStd,
               "Sharpen Enable",
               {1080, 1081},
               true},
              {1080, S, QORA_Sharpen_GetSpStrength, QORA_Sharpen_SetSpStrength, 255, 147},
              {1081, S, QORA_Sharpen_GetSpLimit, QORA_Sharpen_SetSpLimit, 255, 148},
              {1082,
               C,
               QORA_Sharpen_GetIeEnbale,
               QORA_Sharpen_SetIeEnbale,
               0,
               149,
               kStd,
               "Image Enhance Enable",
               {1083, 1084},
               true},
              {1083, S, QORA_Sharpen_GetIeRange, QORA_Sharpen_SetIeRange, 255, 150},
              {1084, S, QORA_Sharpen_GetIeStrength, QORA_Sharpen_SetIeStrength, 3, 151}},
             {1078, 1085, 1080, 1083, 1081, 1084},
             AfterRead::kNothing,
             {}});
}

// Pages whose single enabling check gates the rest.
TEST(PageTables, ShadingAndWdr) {
    // Check 1088 gates the three mesh sliders, each with maximum 3, and is written back after
    // reading.
    Compare({"Shading",
             CShadingDlg::Rows(),
             {{1088,
               C,
               QORA_Shading_GetEnable,
               QORA_Shading_SetEnable,
               0,
               161,
               kStd,
               nullptr,
               {1085, 1086, 1087}},
              {1085, S, QORA_Shading_GetMeshPageR, QORA_Shading_SetMeshPageR, 3, 162},
              {1086, S, QORA_Shading_GetMeshPageG, QORA_Shading_SetMeshPageG, 3, 163},
              {1087, S, QORA_Shading_GetMeshPageB, QORA_Shading_SetMeshPageB, 3, 164}},
             {1085, 1086, 1087},
             AfterRead::kWriteBackChecks,
             {1088}});
    // Check 1037 gates nine controls in the listed order. Strength 1061 is display only and is
    // re-read at once when 1039 is written and after 500 ms when 1068 is written. After reading,
    // the page enables dependants from check 1037.
    Compare({"WDR",
             CWDRDlg::Rows(),
             {{1037,
               C,
               QORA_WDR_GetEnable,
               QORA_WDR_SetEnable,
               0,
               165,
               kStd,
               "Enable",
               {1039, 1068, 1067, 1061, 1062, 1064, 1066, 1063, 1065}},
              {1061, S, QORA_WDR_GetStrength, nullptr, 255, 168},
              {1062, S, QORA_WDR_GetSpaceVal, QORA_WDR_SetSpaceVal, 15, 169},
              {1063, S, QORA_WDR_GetLumVal, QORA_WDR_SetLumVal, 15, 170},
              {1064, S, QORA_WDR_GetMaxSlope, QORA_WDR_SetMaxSlope, 255, 171},
              {1065, S, QORA_WDR_GetMinSlope, QORA_WDR_SetMinSlope, 255, 172},
              {1066, S, QORA_WDR_GetBlackLevel, QORA_WDR_SetBlackLevel, 4095, 173},
              {1067, S, QORA_WDR_GetWhiteLevel, QORA_WDR_SetWhiteLevel, 4095, 174},
              {1039,
               C,
               QORA_WDR_GetManuelEnable,
               QORA_WDR_SetManuelEnable,
               0,
               166,
               kStd,
               "Manuel WDR",
               {},
               false,
               1061,
               0},
              {1068,
               S,
               QORA_WDR_GetTarStrength,
               QORA_WDR_SetTarStrength,
               255,
               167,
               kStd,
               "Strength Target",
               {},
               false,
               1061,
               500}},
             {1061, 1062, 1063, 1064, 1065, 1066, 1067, 1068},
             AfterRead::kEnableDependants,
             {1037}});
}

// Pages with status names on sliders, custom matrix rows, and a page made of check rows only.
TEST(PageTables, WhiteBalanceColourAndAutoIris) {
    // Gains use maximum 4095 and the gain layout, and black offsets use 65535 and the offset
    // layout. Check 1117 gates both strength sliders and enables them on read.
    Compare(
        {"White Balance",
         CWhiteBalanceDlg::Rows(),
         {{1107, S, QORA_AWB_GetGainR, QORA_AWB_SetGainR, 4095, 177, kGain, "Gain R"},
          {1109, S, QORA_AWB_GetGainGr, QORA_AWB_SetGainGr, 4095, 178, kGain, "Gain GR"},
          {1111, S, QORA_AWB_GetGainGb, QORA_AWB_SetGainGb, 4095, 179, kGain, "Gain GB"},
          {1113, S, QORA_AWB_GetGainB, QORA_AWB_SetGainB, 4095, 180, kGain, "Gain B"},
          {1108, S, QORA_AWB_GetBlackOffsetR, QORA_AWB_SetBlackOffsetR, 65535, 181, kOffset,
           "Black Offset R"},
          {1110, S, QORA_AWB_GetBlackOffsetGr, QORA_AWB_SetBlackOffsetGr, 65535, 182, kOffset,
           "Black Offset GR"},
          {1112, S, QORA_AWB_GetBlackOffsetGb, QORA_AWB_SetBlackOffsetGb, 65535, 183, kOffset,
           "Black Offset GB"},
          {1114, S, QORA_AWB_GetBlackOffsetB, QORA_AWB_SetBlackOffsetB, 65535, 184, kOffset,
           "Black Offset B"},
          {1117,
           C,
           QORA_AWB_GetAWBEnable,
           QORA_AWB_SetAWBEnable,
           0,
           185,
           kStd,
           "Enable AWB",
           {1115, 1116},
           true},
          {1115, S, QORA_AWB_GetRgStrength, QORA_AWB_SetRgStrength, 255, 186, kStd, "RG Strength"},
          {1116, S, QORA_AWB_GetRbStrength, QORA_AWB_SetRbStrength, 255, 187, kStd, "RB Strength"}},
         {1107, 1109, 1111, 1113, 1108, 1110, 1112, 1114, 1115, 1116},
         AfterRead::kNothing,
         {}});
    // The set-up order holds only 1077: the nine matrix entries are custom rows, which the
    // fallback in InitOrderOf skips. All nine are gated by check 1131.
    Compare({"Color",
             CColorDlg::Rows(),
             {{1130,
               C,
               QORA_Color_GetManSatuEnable,
               QORA_Color_SetManSatuEnable,
               0,
               188,
               kStd,
               nullptr,
               {1077},
               true},
              {1077, S, QORA_Color_GetSatuTarget, QORA_Color_SetSatuTarget, 255, 189},
              {1131,
               C,
               QORA_Color_GetColorMatrixEnable,
               QORA_Color_SetColorMatrixEnable,
               0,
               190,
               kStd,
               nullptr,
               {1155, 1156, 1157, 1158, 1159, 1160, 1161, 1162, 1163},
               true},
              {1155, X, QORA_Color_GetColorMatrixRR, QORA_Color_SetColorMatrixRR, 65535, 191, kStd,
               "RR"},
              {1156, X, QORA_Color_GetColorMatrixRG, QORA_Color_SetColorMatrixRG, 65535, 192, kStd,
               "RG"},
              {1157, X, QORA_Color_GetColorMatrixRB, QORA_Color_SetColorMatrixRB, 65535, 193, kStd,
               "RB"},
              {1158, X, QORA_Color_GetColorMatrixGR, QORA_Color_SetColorMatrixGR, 65535, 194, kStd,
               "GR"},
              {1159, X, QORA_Color_GetColorMatrixGG, QORA_Color_SetColorMatrixGG, 65535, 195, kStd,
               "GG"},
              {1160, X, QORA_Color_GetColorMatrixGB, QORA_Color_SetColorMatrixGB, 65535, 196, kStd,
               "GB"},
              {1161, X, QORA_Color_GetColorMatrixBR, QORA_Color_SetColorMatrixBR, 65535, 197, kStd,
               "BR"},
              {1162, X, QORA_Color_GetColorMatrixBG, QORA_Color_SetColorMatrixBG, 65535, 198, kStd,
               "BG"},
              {1163, X, QORA_Color_GetColorMatrixBB, QORA_Color_SetColorMatrixBB, 65535, 199, kStd,
               "BB"}},
             {1077},
             AfterRead::kNothing,
             {}});
    // No slider rows, so the expected set-up order is empty.
    Compare({"Auto Iris",
             CAutoIrisDlg::Rows(),
             {{1160, C, QORA_AI_GetEnable, QORA_AI_SetEnable, 0, 210},
              {1161, C, QORA_AI_GetAlgEnable, QORA_AI_SetAlgEnable, 0, 211}},
             {},
             AfterRead::kNothing,
             {}});
}

// The widest ranges: a custom row up to 0xFFFFFFFF and a display-only slider up to 0x7FFFFFFF.
TEST(PageTables, ExposureAndStatistics) {
    // Check 1038 gates the custom time row 1022, whose status name is "Time". The custom row stays
    // out of the set-up order, which lists the eight sliders in row order.
    Compare({"Exposure",
             CExposureDlg::Rows(),
             {{1132, S, QORA_Exposure_GetAECmps, QORA_Exposure_SetAECmps, 255, 152},
              {1133, S, QORA_Exposure_GetFlikFreq, QORA_Exposure_SetFlikFreq, 255, 153},
              {1134, S, QORA_Exposure_GetMinIntTime, QORA_Exposure_SetMinIntTime, 65535, 154},
              {1135, S, QORA_Exposure_GetMaxIntTime, QORA_Exposure_SetMaxIntTime, 65535, 155},
              {1136, S, QORA_Exposure_GetMaxAnalogGain, QORA_Exposure_SetMaxAnalogGain, 255, 156},
              {1137, S, QORA_Exposure_GetMaxDigitalGain, QORA_Exposure_SetMaxDigitalGain, 255, 157},
              {1139, S, QORA_Exposure_GetAeStep, QORA_Exposure_SetAeStep, 255, 160},
              {1140, S, QORA_Exposure_GetAeTolerance, QORA_Exposure_SetAeTolerance, 255, 225},
              {1038,
               C,
               QORA_Exposure_GetManuelEnable,
               QORA_Exposure_SetManuelEnable,
               0,
               158,
               kStd,
               nullptr,
               {1022},
               true},
              {1022, X, QORA_Exposure_GetManuelTime, QORA_Exposure_SetManuelTime, 0xFFFFFFFF, 159,
               kStd, "Time"}},
             {1132, 1133, 1134, 1135, 1136, 1137, 1139, 1140},
             AfterRead::kNothing,
             {}});
    // The population and the metrics keep the ranges their registers give
    // (within the slider's signed range).
    Compare({"Statistics",
             CStaticsticsDlg::Rows(),
             {{1126, S, QORA_Stat_GetAwbRg, nullptr, 255, 201, kStat},
              {1127, S, QORA_Stat_GetAwbBg, nullptr, 255, 202, kStat},
              {1128, S, QORA_Stat_GetAwbSum, nullptr, 0x7FFFFFFF, 203, kStat},
              {1129, S, QORA_Stat_GetAfMetrics, nullptr, 0xFFFF, 204, kStat}},
             {1126, 1127, 1128, 1129},
             AfterRead::kNothing,
             {}});
}

}  // namespace
