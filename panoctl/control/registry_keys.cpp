/*
 * Formats GUIDs as the braced text that class keys use, and writes or removes string values under
 * HKEY_CLASSES_ROOT. Each write opens and closes its own key handle, so calls share no state.
 */
#include "control/registry_keys.h"

namespace panoctl {

// StringFromGUID2 writes the braced form (38 characters plus terminator) into the wide buffer, and
// the ANSI code page conversion then gives the narrow text. The zeroed buffers leave an empty
// result if either call writes nothing.
std::string GuidText(REFGUID guid) {
    wchar_t wide[64] = {};
    ::StringFromGUID2(guid, wide, 64);
    char narrow[64] = {};
    ::WideCharToMultiByte(CP_ACP, 0, wide, -1, narrow, sizeof(narrow), nullptr, nullptr);
    return narrow;
}

bool SetClassesValue(const std::string& key, const char* name, const std::string& value) {
    HKEY handle = nullptr;
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr,
                          &handle, nullptr) != ERROR_SUCCESS)
        return false;
    const size_t bytes = value.size() + 1;  // with the terminator
    // REG_SZ length is counted in bytes and includes the terminator, so "abc" is written as 4
    // bytes.
    LONG result =
        ::RegSetValueExA(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                         static_cast<DWORD>(bytes));
    ::RegCloseKey(handle);
    return result == ERROR_SUCCESS;
}

bool DeleteClassesTree(const std::string& key) {
    LONG result = ::RegDeleteTreeA(HKEY_CLASSES_ROOT, key.c_str());
    return result == ERROR_SUCCESS || result == ERROR_FILE_NOT_FOUND;
}

}  // namespace panoctl
