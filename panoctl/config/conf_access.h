// Module configuration access: a master INI file lists named modules, each
// with its own INI file; items are read and added by module name and
// "section:key". One layer per process, shared by every caller that starts
// it with the same master file.
#pragma once

#include <cstddef>
#include <cstdint>

namespace panoctl {

constexpr int32_t kConfErrNoMemory = int32_t(0xA1006001);
constexpr int32_t kConfErrBadArg = int32_t(0xA1006002);
constexpr int32_t kConfErrMasterLoad = int32_t(0xA1228001);
constexpr int32_t kConfErrStarted = int32_t(0xA1228002);  // started on another master file
constexpr int32_t kConfErrNoModule = int32_t(0xA1228005);
constexpr int32_t kConfErrWrite = int32_t(0xA1228006);  // a module file could not be written
constexpr int32_t kConfErrNotStarted = int32_t(0xA122800A);

// The longest module file path the layer opens; longer ones are refused
// rather than cut (a cut path names another file).
constexpr size_t kConfMaxPath = 255;

// Starts the layer, or counts one more user when it already runs on the
// same master file; every successful call is matched by one DeInit.
int32_t QX_CONFACCESS_Init(const char* pszCfgPath);
int32_t QX_CONFACCESS_DeInit();

// *out: a copy of the value (free() it), of fallback when the item is
// missing, or NULL when both are.
int32_t QX_CONFACCESS_GetString(const char* pszModule, const char* pszConfItem,
                                const char* fallback, char** out);
int32_t QX_CONFACCESS_GetInt(const char* pszModule, const char* pszConfItem, int32_t fallback,
                             int32_t* out);
int32_t QX_CONFACCESS_GetBool(const char* pszModule, const char* pszConfItem, int32_t fallback,
                              int32_t* pbValue);
// Adds an item the module does not hold yet (1: it exists and keeps its
// value). Values with line breaks are refused: they would make lines.
int32_t QX_CONFACCESS_SetString(const char* pszModule, const char* pszConfItem, const char* value);
// Adds the item or replaces its value; other items are left alone.
int32_t QX_CONFACCESS_PutString(const char* pszModule, const char* pszConfItem, const char* value);
// Forgets the module's items in memory; its file changes at the next save.
int32_t QX_CONFACCESS_ResetModule(const char* pszModule);
// Writes the module's file whole (temporary file, then replace).
int32_t QX_CONFACCESS_SaveModule(const char* pszModule);

}  // namespace panoctl
