/*
 * Parses a language file line by line into the language name and an ordered list of lower-cased
 * keys with their raw values. All parsing happens once in Parse; Text only searches that list
 * linearly, so a lookup costs one pass over the keys and touches no file.
 */
#include "plavista/language_file.h"

#include <algorithm>

#include "platform/text.h"

namespace plavista {

LanguageTexts LanguageTexts::Parse(std::string_view bytes) {
    LanguageTexts t;
    std::string section;
    bool haveLanguage = false;
    plat::LineWalk lines(bytes);
    std::string_view line;
    while (lines.Next(&line)) {
        // Values keep their trailing characters, so without this step each text from a CRLF file
        // would end in a carriage return.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::string_view trimmed = plat::TrimBlanks(line);
        if (trimmed.empty() || trimmed.front() == ';') continue;
        if (trimmed.front() == '[') {
            const size_t close = trimmed.find(']');
            section = plat::LowerText(
                trimmed.substr(1, close == std::string_view::npos ? trimmed.npos : close - 1));
            continue;
        }
        // The '=' is searched in the untrimmed line; only the key part is trimmed afterwards.
        const size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        const std::string key = plat::LowerText(plat::TrimBlanks(line.substr(0, eq)));
        // Trailing blanks belong to the texts: only leading ones go.
        std::string_view value = line.substr(eq + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        if (section == "setting" && key == "language" && !haveLanguage) {
            t.language_ = std::string(plat::TrimBlanks(value));
            haveLanguage = true;
        } else if (section == "string") {
            // Each new key is checked against every earlier one, so the first of a repeated key
            // wins and later ones are dropped.
            const bool known = std::any_of(t.strings_.begin(), t.strings_.end(),
                                           [&](const auto& e) { return e.first == key; });
            if (!known) t.strings_.emplace_back(key, std::string(value));
        }
    }
    return t;
}

std::string LanguageTexts::Text(std::string_view key) const {
    const std::string wanted = plat::LowerText(key);
    std::string raw = "Not found";
    for (const auto& [k, v] : strings_)
        if (k == wanted) {
            // The 999-character cut applies to the raw value before the "\n" pairs shrink.
            // Example: the raw "a\nb" (4 characters) becomes 3 characters. A backslash at the very
            // end is kept as it is.
            raw = v.substr(0, 999);
            break;
        }
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\\' && i + 1 < raw.size() && raw[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += raw[i];
        }
    }
    return out;
}

}  // namespace plavista
