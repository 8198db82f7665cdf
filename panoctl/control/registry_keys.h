// Small helpers over HKEY_CLASSES_ROOT for the class registration.
#pragma once

#include <string>

#include "control/ole.h"

namespace panoctl {

std::string GuidText(REFGUID guid);
// Creates key (and its parents) and sets one string value (null name: the
// key's default value).
bool SetClassesValue(const std::string& key, const char* name, const std::string& value);
// Removes key and everything below it; a missing key is no failure.
bool DeleteClassesTree(const std::string& key);

}  // namespace panoctl
