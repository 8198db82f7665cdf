// libFuzzer entry: a camera reply as it arrives, fed to the bounded HTTP
// reply assembler in pieces the first byte chooses, then its text given to
// the detection, picture and preset parsers. Nothing is read beyond the
// text (ASan) and no sum overflows (UBSan); preset names stay terminated.
#include <cstring>
#include <string>
#include <string_view>

#include "camera/http_reply.h"
#include "cgi/cgi_reply.h"
#include "ptz/preset_reply.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = size_t(data[0] % 64) + 1;
    // An exact-size copy: a parser that reads past the end meets ASan.
    std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    strevo::HttpReplyAssembler assembler(4096);
    strevo::HttpReadStatus status = strevo::kHttpMore;
    for (size_t at = 0; at < text.size() && status == strevo::kHttpMore; at += piece) {
        status = assembler.Feed(text.data() + at, std::min(piece, text.size() - at));
    }
    if (status == strevo::kHttpMore) status = assembler.Close();
    if (status == strevo::kHttpWhole && assembler.Reply().body.size() > 4096) __builtin_trap();

    QX_STRKIT_DetectAttr records[4] = {};
    const int32_t count = strevo::ParseRegionReply(text, records);
    if (count < 0 || count > 4) __builtin_trap();
    strevo::ParseAreaReply(text, records);
    strevo::ParsePictureReply(text, records);
    QX_STRKIT_PresetPoint presets[strevo::kPresetCount] = {};
    strevo::ParsePresetReply(text, presets);
    for (const QX_STRKIT_PresetPoint& p : presets) {
        if (memchr(p.Name, 0, sizeof p.Name) == nullptr) __builtin_trap();
    }
    return 0;
}
