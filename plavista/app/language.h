// The program's language texts: the current language file read into memory
// once, the built-in texts when no file of the wanted language exists (or
// none can be written), and clean-up of exactly the files this run wrote.
#pragma once

#include <string>

#include "winframe/win.h"

namespace plavista {

// The folder that holds "Language\" (with a trailing "\"); the program's own
// folder unless set (tests).
void SetLanguageHome(const std::string& folder);
std::string LanguageHome();

// Makes the texts of language name current ("english" when empty).
void LoadLanguage(const std::string& name);
// The text of key in the current language, "Not found" when missing.
std::string GetLangText(const char* key);

// Writes an "OWNER_DATA" resource to path through a temporary file and a
// rename; false when the resource is missing or nothing could be written.
bool WriteResourceFile(UINT resourceId, const std::string& path);
// Deletes the language files this run wrote, and the folder when this run
// made it (and it is then empty).
void RemoveWrittenLanguageFiles();

}  // namespace plavista
