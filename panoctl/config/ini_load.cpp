// The INI loader: one pass over the lines; every line that is not a section
// header or an item is kept, owned by the entry before it.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "config/ini_file.h"
#include "platform/file.h"
#include "platform/text.h"

namespace panoctl {
namespace {

// Every field is a part of one line, so buffers of a line's length never
// overflow; the scan widths say so to the C library.
constexpr size_t kField = kIniMaxLine + 1;

struct LoadState {
    IniDictionary* d;
    std::string section;
    std::string key;
};

std::string CropRight(const char* text) {
    std::string s(text);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    return s;
}

const char* SkipSpace(const char* text) {
    while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text))) ++text;
    return text;
}

void Keep(LoadState& st, const char* text, IniLineKind kind) {
    inidict_add_comment(st.d, st.section.c_str(), st.key.c_str(), text, kind);
}

bool SectionLine(LoadState& st, const char* line) {
    char name[kField], comment[kField];
    // A header without its closing bracket still names the section.
    const int fields = std::sscanf(line, "[%1023[^]]] %1023[^\n]", name, comment);
    // ':' parts a section from its key, so a name holding one names no section.
    if (fields < 1 || std::strchr(name, ':') != nullptr) return false;
    st.section = ini_lower(name);
    st.key.clear();
    inidict_add_entry(st.d, st.section.c_str(), nullptr, nullptr);
    if (fields == 2) Keep(st, comment, kIniTrailingComment);
    return true;
}

struct ItemFormat {
    const char* format;
    int fields;
    bool valueIsComment;  // the rest of the line is a comment, the value empty
};

const ItemFormat kItemFormats[] = {
    {"%1023[^=] = \"%1023[^\"]\" %1023[^\n]", 3, false},
    {"%1023[^=] = \"%1023[^\"]\"", 2, false},
    {"%1023[^=] = '%1023[^']' %1023[^\n]", 3, false},
    {"%1023[^=] = '%1023[^']'", 2, false},
    {"%1023[^=] = %1023[^;] %1023[^\n]", 3, false},
    {"%1023[^=] = %1023[^;]", 2, false},
    {"%1023[^=] = %1023[^\n]", 2, true},
    {"%1023[^=] = ", 1, false},
};

bool ItemLine(LoadState& st, const char* line) {
    // The scans stop quietly at the end of the text: a line without '=' (a
    // bare word) would pass the last one as a key.
    if (std::strchr(line, '=') == nullptr) return false;
    char key[kField], value[kField], comment[kField];
    for (const ItemFormat& f : kItemFormats) {
        key[0] = value[0] = comment[0] = '\0';
        if (std::sscanf(line, f.format, key, value, comment) != f.fields) continue;
        if (f.valueIsComment) {
            std::memcpy(comment, value, sizeof comment);
            value[0] = '\0';
        }
        st.key = ini_lower(CropRight(key));
        std::string v = CropRight(value);
        if (v == "\"\"" || v == "''") v.clear();
        inidict_add_entry(st.d, st.section.c_str(), st.key.c_str(), v.c_str());
        if (f.fields == 3 || f.valueIsComment) Keep(st, comment, kIniTrailingComment);
        return true;
    }
    return false;
}

void LoadLine(LoadState& st, const char* line) {
    if (line[0] == ';' || line[0] == '#') return Keep(st, line, kIniFullLineComment);
    const char* text = SkipSpace(line);
    if (*text == ';' || *text == '#') return Keep(st, text, kIniIndentedComment);
    if (*text == '[' && SectionLine(st, text)) return;
    if (ItemLine(st, text)) return;
    Keep(st, nullptr, kIniBlankLine);
}

}  // namespace

IniDictionary* IniLoadText(const std::string& bytes) {
    IniDictionary* d = inidict_new(0);
    if (d == nullptr) return nullptr;
    LoadState st{d, {}, {}};
    // The feed that ends the last line opens no line of its own, and an
    // empty text has none.
    std::string_view text(bytes);
    if (text.empty()) return d;
    if (text.back() == '\n') text.remove_suffix(1);
    plat::LineWalk lines(text);
    std::string_view view;
    while (lines.Next(&view)) {
        if (!view.empty() && view.back() == '\r') view.remove_suffix(1);
        const std::string line(view.substr(0, kIniMaxLine));
        LoadLine(st, line.c_str());  // a NUL byte ends the line's text
    }
    return d;
}

IniDictionary* iniparser_load(const char* path) {
    std::vector<uint8_t> bytes;
    if (path == nullptr || !plat::ReadWholeFile(plat::NativePath(path), &bytes)) return nullptr;
    return IniLoadText(std::string(bytes.begin(), bytes.end()));
}

}  // namespace panoctl
