// Reading an INI file into a dictionary and writing a dictionary back: the
// written bytes are the same on every platform (lines end in CR LF), and a
// file is replaced whole or not at all.
#pragma once

#include <string>

#include "config/ini_dictionary.h"

namespace panoctl {

// The longest line the loader reads; the rest of a longer line is dropped.
constexpr size_t kIniMaxLine = 1023;

// A dictionary from the bytes of an INI file (CR LF or LF line ends).
IniDictionary* IniLoadText(const std::string& bytes);
// A dictionary from a file (a system path, see plat::NativePath); NULL when
// it cannot be read.
IniDictionary* iniparser_load(const char* path);

// The bytes of the file a dictionary makes; a NULL dictionary makes none.
std::string inidict_dump(const IniDictionary* d);
// Writes the dictionary to a file through a temporary file that replaces it
// at once; false when the file could not be written (it is then unchanged).
bool IniSaveFile(const IniDictionary* d, const std::string& path);

}  // namespace panoctl
