// The control module as a COM server: its handle and folder, and the count
// of live objects and server locks that decides whether it may unload.
#pragma once

#include <string>

#include "control/ole.h"

namespace panoctl {

HINSTANCE ModuleInstance();
// Full path of the module file and its folder (with a trailing '\').
std::wstring ModulePathW();
std::string ModuleFolder();

// Every object handed out (controls, pages, factories' locks) counts.
void ModuleAddRef();
void ModuleRelease();
long ModuleUsers();

}  // namespace panoctl
