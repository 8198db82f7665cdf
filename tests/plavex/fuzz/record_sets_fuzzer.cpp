// libFuzzer entry: the recorder's scan of the parameter sets in front of a
// key frame. The input is cut into frames at fuzzed lengths; whatever is
// kept must be whole units behind start codes, beginning with an SPS.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <vector>

#include "record_parameter_sets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider in(data, size);
    plavex::CRecordParameterSets sets;
    while (in.remaining_bytes() > 0) {
        const size_t length = in.ConsumeIntegralInRange<size_t>(0, 6000);
        const std::vector<uint8_t> frame = in.ConsumeBytes<uint8_t>(length);
        sets.Note(frame.data(), uint32_t(frame.size()));
        plavex::CRecordParameterSets::StartsWithSps(frame.data(), uint32_t(frame.size()));
        if (sets.Length() > plavex::CRecordParameterSets::kMaxBytes) __builtin_trap();
        if (sets.Length() > 0 &&
            !plavex::CRecordParameterSets::StartsWithSps(sets.Bytes(), sets.Length())) {
            __builtin_trap();
        }
    }
    return 0;
}
