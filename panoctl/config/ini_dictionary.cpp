/*
 * Stores INI entries in insertion order in a vector, with a map from each stored key to its slot
 * for lookups. Items are named "section:key" and sections by their bare name; kept lines find
 * their entry through the hash of that name. String lookups lower-case the key, while inidict_add
 * stores it as given.
 */
#include "config/ini_dictionary.h"

#include <cstdlib>
#include <new>

#include "platform/text.h"

namespace panoctl {
namespace {

// The pointer leads into the entries vector and stays valid only until a later push_back
// reallocates it.
const IniEntry* Find(const IniDictionary* d, const std::string& key) {
    if (d == nullptr) return nullptr;
    auto it = d->slotOfKey.find(key);
    return it == d->slotOfKey.end() ? nullptr : &d->entries[it->second];
}

std::string ItemName(const std::string& section, const std::string& key) {
    return section + ":" + key;
}

}  // namespace

// Each character is mixed in by add, shift and xor, with a final scramble; the result is stored in
// IniEntry::hash and names the owner of kept lines.
uint32_t inidict_hash(const std::string& text) {
    uint32_t h = 0;
    for (char c : text) {
        // The characters count as signed bytes, as the files were always hashed.
        h += static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
        h += h << 10;
        h ^= h >> 6;
    }
    h += h << 3;
    h ^= h >> 11;
    h += h << 15;
    return h;
}

IniDictionary* inidict_new(int32_t capacity) {
    auto* d = new (std::nothrow) IniDictionary;
    // At least 512 slots are reserved: capacity 0 gives 512, 600 gives 600.
    if (d != nullptr) d->entries.reserve(capacity > 512 ? size_t(capacity) : 512);
    return d;
}

void inidict_free(IniDictionary* d) {
    delete d;
}

std::string ini_lower(const std::string& text) {
    return plat::LowerText(std::string_view(text).substr(0, 1024));
}

const char* inidict_get_string(const IniDictionary* d, const char* key, const char* fallback) {
    if (d == nullptr || key == nullptr) return fallback;
    const IniEntry* e = Find(d, ini_lower(key));
    if (e == nullptr) return fallback;
    return e->value ? e->value->c_str() : nullptr;
}

int32_t inidict_get_int(const IniDictionary* d, const char* key, int32_t fallback) {
    // The sentinel is compared by address: only a missing key returns that very pointer, so a
    // stored empty value reads as 0 through atoi instead of the fallback.
    const char* sentinel = "";
    const char* value = inidict_get_string(d, key, sentinel);
    if (value == sentinel) return fallback;
    return value == nullptr ? 0 : std::atoi(value);
}

int32_t inidict_has_entry(const IniDictionary* d, const char* key) {
    if (d == nullptr || key == nullptr) return 0;
    return Find(d, ini_lower(key)) != nullptr ? 1 : 0;
}

int32_t inidict_set_existing(IniDictionary* d, const char* key, const char* value) {
    if (d == nullptr || key == nullptr) return 1;
    auto it = d->slotOfKey.find(ini_lower(key));
    if (it == d->slotOfKey.end()) return 1;
    IniEntry& e = d->entries[it->second];
    e.value = value ? std::optional<std::string>(value) : std::nullopt;
    return 0;
}

int32_t inidict_add(IniDictionary* d, const char* key, const char* value) {
    if (d == nullptr || key == nullptr) return -1;
    std::string name(key);
    if (d->slotOfKey.count(name) != 0) return -1;
    d->slotOfKey.emplace(name, d->entries.size());
    d->entries.push_back(
        {name, value ? std::optional<std::string>(value) : std::nullopt, inidict_hash(name)});
    return 0;
}

int32_t inidict_add_entry(IniDictionary* d, const char* section, const char* key,
                          const char* value) {
    if (d == nullptr || section == nullptr) return -1;
    const std::string name = key == nullptr ? std::string(section) : ItemName(section, key);
    // A duplicate key makes inidict_add return -1; it is reported here as 1.
    return inidict_add(d, name.c_str(), value) == 0 ? 0 : 1;
}

int32_t inidict_add_comment(IniDictionary* d, const char* section, const char* key,
                            const char* text, int32_t kind) {
    if (d == nullptr || section == nullptr || kind < kIniFullLineComment || kind > kIniBlankLine) {
        return -1;
    }
    const bool noKey = key == nullptr || *key == '\0';
    uint32_t owner;
    // An empty section with no key means the top of the file; otherwise the owner is the hash of
    // the entry's name, so "net" with key "ip" hashes "net:ip", like that entry.
    if (*section == '\0' && noKey) {
        owner = kIniTopOwner;
    } else if (noKey) {
        owner = inidict_hash(section);
    } else {
        // Items above the first section are named ":key"; their lines follow them.
        owner = inidict_hash(ItemName(section, key));
    }
    d->lines.push_back({text ? std::string(text) : std::string(), owner, IniLineKind(kind)});
    return 0;
}

int32_t inidict_section_count(const IniDictionary* d) {
    if (d == nullptr) return 0;
    int32_t n = 0;
    // Item keys like "net:ip" hold ':', so entries "net", "net:ip", "video" count 2.
    for (const IniEntry& e : d->entries) n += e.key.find(':') == std::string::npos ? 1 : 0;
    return n;
}

const char* inidict_section_name(const IniDictionary* d, int32_t n) {
    if (d == nullptr || n < 0) return nullptr;
    for (const IniEntry& e : d->entries) {
        if (e.key.find(':') != std::string::npos) continue;
        // With those entries, n = 1 skips "net" and returns "video".
        if (n-- == 0) return e.key.c_str();
    }
    return nullptr;
}

}  // namespace panoctl
