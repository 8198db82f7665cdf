/*
 * Reads the camera's preset-list reply one statement at a time. Statements are paired two per
 * preset: statement n goes to preset n/2, and it fills that record's name or status when its text
 * contains the "n_" tag.
 */
#include "ptz/preset_reply.h"

#include <cstring>
#include <string>

#include "camera/camera_text.h"

namespace strevo {

namespace {

void ApplyPresetLine(std::string_view line, int index, QX_STRKIT_PresetPoint* record) {
    std::string tag = std::to_string(index) + "_";
    // A line without its "3_"-style tag is skipped, and it leaves the record untouched.
    if (line.find(tag) == std::string_view::npos) return;
    record->Number = index;
    std::string text = WithoutQuotes(line);
    size_t at = text.find("_name=");
    if (at != std::string::npos) {
        // This skips the six characters of "_name=".
        std::string_view name = std::string_view(text).substr(at + 6);
        // The name is cut to one byte less than the array, so the memset leaves a terminator after
        // it.
        size_t n = name.size() < sizeof record->Name - 1 ? name.size() : sizeof record->Name - 1;
        memset(record->Name, 0, sizeof record->Name);
        memcpy(record->Name, name.data(), n);
        return;
    }
    at = text.find("_status=");
    // This skips the eight characters of "_status=", and the leading number is parsed.
    if (at != std::string::npos) record->Status = LeadingInt(std::string_view(text).substr(at + 8));
}

}  // namespace

void ParsePresetReply(std::string_view reply, QX_STRKIT_PresetPoint records[kPresetCount]) {
    StatementWalk walk(reply);
    std::string_view statement;
    // line/2 pairs the statements, so statements 0 and 1 go to preset 0. The walk stops after 16
    // statements.
    for (int line = 0; line / 2 < kPresetCount && walk.Next(&statement); ++line) {
        // Without its closing quote and its "var " lead.
        statement.remove_suffix(1);
        ApplyPresetLine(WithoutVarPrefix(statement), line / 2, &records[line / 2]);
    }
}

}  // namespace strevo
