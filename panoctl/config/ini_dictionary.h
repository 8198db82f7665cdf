// The INI engine's dictionary: entries named "section:key" (a section is an
// entry without ':'), kept in insertion order, and the comment and blank
// lines of the file, each owned by the entry it followed so that writing the
// dictionary puts them back in place.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace panoctl {

// The owner of the lines kept above the first entry of a file.
constexpr uint32_t kIniTopOwner = 65535;

enum IniLineKind : uint8_t {
    kIniFullLineComment = 1,
    kIniTrailingComment = 2,
    kIniIndentedComment = 3,
    kIniBlankLine = 4,
};

struct IniEntry {
    std::string key;
    std::optional<std::string> value;  // no value: a section, or an item set to nothing
    uint32_t hash;
};

struct IniKeptLine {
    std::string text;  // without its line end
    uint32_t owner;
    IniLineKind kind;
};

struct IniDictionary {
    std::vector<IniEntry> entries;
    std::vector<IniKeptLine> lines;
    std::unordered_map<std::string, size_t> slotOfKey;
};

uint32_t inidict_hash(const std::string& text);

IniDictionary* inidict_new(int32_t capacity);
void inidict_free(IniDictionary* d);

// Lookups lower-case the key; a NULL dictionary is an empty one.
const char* inidict_get_string(const IniDictionary* d, const char* key, const char* fallback);
int32_t inidict_get_int(const IniDictionary* d, const char* key, int32_t fallback);
int32_t inidict_has_entry(const IniDictionary* d, const char* key);
// Replaces the value of an existing key: 0, or 1 when the key is missing.
int32_t inidict_set_existing(IniDictionary* d, const char* key, const char* value);
// Adds the key exactly as given: 0, or -1 for NULL arguments or a key that exists.
int32_t inidict_add(IniDictionary* d, const char* key, const char* value);
// Adds "section:key" (or the bare section when key is NULL): 0 added, 1 not, -1 NULL arguments.
int32_t inidict_add_entry(IniDictionary* d, const char* section, const char* key,
                          const char* value);
// Keeps a line after the entry "section:key" (or the section, or the top of the file).
int32_t inidict_add_comment(IniDictionary* d, const char* section, const char* key,
                            const char* text, int32_t kind);
int32_t inidict_section_count(const IniDictionary* d);
const char* inidict_section_name(const IniDictionary* d, int32_t n);

// Lower-case copy of text (at most 1024 characters).
std::string ini_lower(const std::string& text);

}  // namespace panoctl
