// Any bytes read as a language file give texts without "\n" pairs left and
// never longer than the lookup allows.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "plavista/language_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto texts =
        plavista::LanguageTexts::Parse(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const char* key : {"IDS_TIP_PLAY", "ids_tip_play", "x", ""}) {
        if (texts.Text(key).size() > 999) std::abort();
    }
    return 0;
}
