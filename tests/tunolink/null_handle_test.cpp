// Every export given a null handle (or a null output) returns -1 and touches
// nothing: no datagram, no output written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "export_table.h"

namespace {

using tltest::AllCallsButInitAndDeInit;

class NullArguments : public tltest::BoardTest {};

TEST_F(NullArguments, EveryExportRefusesANullHandle) {
    const auto calls = AllCallsButInitAndDeInit();
    EXPECT_EQ(calls.size(), 228u);  // all 230 but QORA_Init and QORA_DeInit
    for (const auto& c : calls) {
        std::vector<int32_t> output(65, 0x5a5a);
        EXPECT_EQ(c.call(nullptr, output.data()), -1) << c.name;
        EXPECT_EQ(output, std::vector<int32_t>(65, 0x5a5a)) << c.name;
    }
    EXPECT_EQ(board.ReceivedCount(), 0u);
}

TEST_F(NullArguments, EveryExportWithOutputsRefusesANullOutput) {
    size_t checked = 0;
    for (const auto& c : AllCallsButInitAndDeInit()) {
        // Calls that take an output or table pointer pass it on unchanged.
        if (c.name.find("_Get") == std::string::npos && c.name.find("Table") == std::string::npos &&
            c.name.find("HistThresh") == std::string::npos)
            continue;
        EXPECT_EQ(c.call(handle, nullptr), -1) << c.name;
        ++checked;
    }
    EXPECT_GT(checked, 100u);
    EXPECT_EQ(board.ReceivedCount(), 0u);
}

}  // namespace
