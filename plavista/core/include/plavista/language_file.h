// The player's language files: profile-format texts ("Setting" names the
// language, "String" holds one key per text) read into memory once, so that
// every lookup afterwards needs no file.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plavista {

class LanguageTexts {
public:
    // Reads the bytes of a language file; sections and keys are matched
    // without regard to case, the first of a repeated key counts.
    static LanguageTexts Parse(std::string_view bytes);

    // The "Language" value of the "Setting" section (empty when none).
    const std::string& Language() const { return language_; }
    // The text of key, "\n" pairs turned into line feeds, at most 999
    // characters; "Not found" when the key is missing.
    std::string Text(std::string_view key) const;
    bool Empty() const { return strings_.empty(); }

private:
    std::string language_;
    std::vector<std::pair<std::string, std::string>> strings_;  // lower-case key, raw value
};

}  // namespace plavista
