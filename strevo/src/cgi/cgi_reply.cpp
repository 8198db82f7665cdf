/*
 * Turns the camera's text replies to the detection and picture reads into detection records. Each
 * parser walks the reply statement by statement with StatementWalk and strips any var prefix and
 * quotes. It writes only the fields a statement names, so the other fields keep their values.
 * Width and height are stored as Right = Left + w and Bottom = Top + h, using the Left or Top the
 * record holds at that moment, so x and y must come before w and h in the reply for the sum to
 * start from the reply's own origin.
 */
#include "cgi/cgi_reply.h"

#include <cstring>
#include <string>

#include "camera/camera_text.h"

namespace strevo {

namespace {

// Clears the whole Name field, then copies name without its terminator; the zeroed tail ends the
// string.
void SetName(QX_STRKIT_DetectAttr* record, const char* name) {
    memset(record->Name, 0, sizeof record->Name);
    memcpy(record->Name, name, strlen(name));
}

// The first region tag "1_".."4_" the statement holds: 0..3, or -1.
int RegionOf(std::string_view statement) {
    // Tags are tried in order, so a statement holding both "1_" and "3_" goes to region 0.
    static const char* const kTags[] = {"1_", "2_", "3_", "4_"};
    for (int i = 0; i < 4; ++i)
        if (statement.find(kTags[i]) != std::string_view::npos) return i;
    return -1;
}

// The first key whose value is not -1 decides which field it sets.
void ApplyRegionKey(const std::string& statement, QX_STRKIT_DetectAttr* r) {
    // Only one field is set per statement; for example "1_x=10" sets Left to 10, and a later
    // "1_w=20" then sets Right to 30.
    static const char* const kKeys[] = {
        "_sensitivity=", "_threshold=", "_x=", "_y=", "_w=", "_h=", "_enable="};
    for (int key = 0; key < 7; ++key) {
        size_t at = statement.find(kKeys[key]);
        if (at == std::string::npos) continue;
        int32_t value = LeadingInt(std::string_view(statement).substr(at + strlen(kKeys[key])));
        // A value that reads as -1 is passed over like a missing key, and the next key is tried.
        if (value == -1) continue;
        switch (key) {
            case 0:
                r->Sensitivity = value;
                break;
            case 1:
                r->Threshold = value;
                break;
            case 2:
                r->Left = value;
                break;
            case 3:
                r->Top = value;
                break;
            case 4:
                r->Right = SaturatingAdd(r->Left, value);
                break;
            case 5:
                r->Bottom = SaturatingAdd(r->Top, value);
                break;
            default:
                r->Enable = value;
                break;
        }
        return;
    }
}

void ApplyAreaStatement(std::string_view statement, QX_STRKIT_DetectAttr* r) {
    // With no '=' the value text is empty, so only the enable branch gives it a meaning.
    size_t equals = statement.find('=');
    std::string valueText = equals == std::string_view::npos
                                ? std::string()
                                : WithoutQuotes(statement.substr(equals + 1));
    int32_t value = LeadingInt(valueText);
    auto has = [&](const char* word) { return statement.find(word) != std::string_view::npos; };
    auto hasFrom2 = [&](const char* word) {
        size_t at = statement.find(word);
        return at != std::string_view::npos && at >= 2;
    };
    // Keywords are tested in this order and the first match wins, so a statement is tested for "x"
    // before "y", "w" or "h".
    if (has("enable")) {
        // Any value text other than exactly "0", including an empty one, turns the area on.
        r->Enable = valueText == "0" ? 0 : 1;
    } else if (has("x")) {
        r->Left = value;
    } else if (has("y")) {
        r->Top = value;
    } else if (has("w")) {
        r->Right = SaturatingAdd(r->Left, value);
    } else if (has("h")) {
        r->Bottom = SaturatingAdd(r->Top, value);
    } else if (hasFrom2("qpabs")) {
        r->Sensitivity = value;
    } else if (hasFrom2("qp")) {
        r->Threshold = value;
    }
}

}  // namespace

// named[] counts each region once, however many statements name it. For example, a reply naming
// regions 1, 1 and 3 returns 2, and records 1 and 3 (indexes 1 and 3) stay as they were.
int32_t ParseRegionReply(std::string_view reply, QX_STRKIT_DetectAttr records[4]) {
    bool named[4] = {};
    StatementWalk walk(reply);
    std::string_view statement;
    while (walk.Next(&statement)) {
        statement = WithoutVarPrefix(statement);
        int region = RegionOf(statement);
        if (region < 0) continue;
        // Region index 2 gives the name "3".
        const char name[2] = {char('1' + region), '\0'};
        SetName(&records[region], name);
        named[region] = true;
        ApplyRegionKey(WithoutQuotes(statement), &records[region]);
    }
    return int32_t(named[0]) + named[1] + named[2] + named[3];
}

// Text before "var" is dropped so the keyword tests do not see it. The record is named "1" even
// when no statement matched.
void ParseAreaReply(std::string_view reply, QX_STRKIT_DetectAttr* record) {
    StatementWalk walk(reply);
    std::string_view statement;
    while (walk.Next(&statement)) {
        size_t var = statement.find("var");
        if (var != std::string_view::npos) statement.remove_prefix(var);
        ApplyAreaStatement(statement, record);
    }
    SetName(record, "1");
}

void ParsePictureReply(std::string_view reply, QX_STRKIT_DetectAttr records[4]) {
    // Quotes are stripped from the whole reply at once; record i takes key i, so record 1 holds
    // contrast.
    std::string text = WithoutQuotes(reply);
    std::string_view view = text;
    if (view.find("var") != std::string_view::npos) view = WithoutVarPrefix(view);
    static const char* const kKeys[] = {"brightness=", "contrast=", "hue=", "saturation="};
    for (int i = 0; i < 4; ++i) {
        size_t at = view.find(kKeys[i]);
        if (at == std::string_view::npos) continue;
        std::string_view value = view.substr(at + strlen(kKeys[i]));
        // The value ends at the next ';', so "brightness=50;contrast=40" gives 50 to record 0.
        // Records whose key is absent keep their values and their names.
        records[i].Sensitivity = LeadingInt(value.substr(0, value.find(';')));
        SetName(&records[i], " ");
    }
}

}  // namespace strevo
