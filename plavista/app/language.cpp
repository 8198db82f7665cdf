/*
 * Keeps one process-wide language state: the home folder, the texts in use, and the files and
 * folder this run created. LoadLanguage scans the Language folder's .ini files for one whose
 * parsed language matches the wanted name. Failing that, it creates the folder, writes both
 * built-in files from resources, records each file written, and parses English straight from the
 * resource. GetLangText reads the loaded texts. RemoveWrittenLanguageFiles deletes only the
 * recorded paths, and removes the folder only when this run created it.
 */
#include "language.h"

#include <vector>

#include "plavista/language_file.h"
#include "plavista/resource.h"
#include "winframe/app.h"

namespace plavista {
namespace {

// written holds each path this run wrote, with no duplicates. madeFolder is set only when
// CreateDirectoryA itself succeeded.
struct LanguageState {
    std::string home;
    LanguageTexts texts;
    std::vector<std::string> written;
    bool madeFolder = false;
};

// A function-local static, built on first use, so every function here shares one instance.
LanguageState& State() {
    static LanguageState state;
    return state;
}

std::string ProgramFolder() {
    char path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A failed call (n == 0) or a truncated one (n == MAX_PATH) leaves s empty. rfind then returns
    // npos, npos + 1 wraps to 0, and the result is empty. For example, "C:\App\Plavista.exe" gives
    // "C:\App\".
    std::string s(path, n < MAX_PATH ? n : 0);
    return s.substr(0, s.rfind('\\') + 1);
}

bool ResourceBytes(UINT id, std::string* bytes) {
    HMODULE module = wf::ResourceInstance();
    // Looks up the id under the custom type "OWNER_DATA". It copies exactly SizeofResource bytes,
    // so a text resource carries no added terminator.
    HRSRC found = ::FindResourceA(module, MAKEINTRESOURCEA(id), "OWNER_DATA");
    if (found == nullptr) return false;
    HGLOBAL loaded = ::LoadResource(module, found);
    const void* data = loaded != nullptr ? ::LockResource(loaded) : nullptr;
    if (data == nullptr) return false;
    bytes->assign(static_cast<const char*>(data), ::SizeofResource(module, found));
    return true;
}

bool ReadWholeFile(const std::string& path, std::string* bytes) {
    HANDLE file = ::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    const DWORD size = ::GetFileSize(file, nullptr);
    // Files of 1 MiB or more are refused. An empty file succeeds without calling ReadFile.
    bool ok = size != INVALID_FILE_SIZE && size < (1u << 20);
    if (ok) {
        bytes->resize(size);
        DWORD got = 0;
        ok = size == 0 || (::ReadFile(file, bytes->data(), size, &got, nullptr) && got == size);
    }
    ::CloseHandle(file);
    return ok;
}

// The first file of the language folder that names the wanted language.
bool FindLanguageFile(const std::string& folder, const std::string& wanted, LanguageTexts* out) {
    // Directories and unreadable files are skipped. The loop stops at the first match, and *out is
    // written only on a match. A file whose language parses as empty never matches.
    WIN32_FIND_DATAA entry;
    HANDLE find = ::FindFirstFileA((folder + "*.ini").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE) return false;
    bool found = false;
    do {
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        std::string bytes;
        if (!ReadWholeFile(folder + entry.cFileName, &bytes)) continue;
        LanguageTexts texts = LanguageTexts::Parse(bytes);
        if (!texts.Language().empty() && texts.Language() == wanted) {
            *out = std::move(texts);
            found = true;
        }
    } while (!found && ::FindNextFileA(find, &entry));
    ::FindClose(find);
    return found;
}

void RememberWritten(const std::string& path) {
    auto& written = State().written;
    // A linear search keeps a path from being listed twice when LoadLanguage writes the same file
    // again.
    for (const std::string& p : written)
        if (p == path) return;
    written.push_back(path);
}

}  // namespace

void SetLanguageHome(const std::string& folder) {
    State().home = folder;
}

std::string LanguageHome() {
    // Fills the home lazily. If ProgramFolder yields an empty string, it is recomputed on every
    // call.
    if (State().home.empty()) State().home = ProgramFolder();
    return State().home;
}

bool WriteResourceFile(UINT resourceId, const std::string& path) {
    std::string bytes;
    if (!ResourceBytes(resourceId, &bytes)) return false;
    // The bytes go to path + ".tmp" and are then renamed over path. A failed write or rename
    // deletes the temporary file and leaves any existing file at path untouched.
    const std::string temp = path + ".tmp";
    HANDLE file = ::CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD wrote = 0;
    const bool ok =
        ::WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &wrote, nullptr) &&
        wrote == bytes.size();
    ::CloseHandle(file);
    if (!ok || !::MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        ::DeleteFileA(temp.c_str());
        return false;
    }
    return true;
}

void LoadLanguage(const std::string& name) {
    const std::string wanted = name.empty() ? "english" : name;
    const std::string folder = LanguageHome() + "Language\\";
    LanguageState& state = State();
    // When a matching file is found, it replaces state.texts and nothing is written to disk.
    if (FindLanguageFile(folder, wanted, &state.texts)) return;
    // CreateDirectoryA fails when the folder already exists, so a folder that was there before
    // this run is never marked for removal.
    if (::CreateDirectoryA(folder.c_str(), nullptr)) state.madeFolder = true;
    const struct {
        UINT id;
        const char* file;
    } builtIn[] = {{IDR_LANG_ENGLISH, "Multi_eng.ini"}, {IDR_LANG_CHINESE, "Multi_ch.ini"}};
    // Both built-in files are written whatever language was wanted, and only successful writes are
    // recorded.
    for (const auto& b : builtIn)
        if (WriteResourceFile(b.id, folder + b.file)) RememberWritten(folder + b.file);
    // English from memory: right whether or not the files could be written.
    std::string english;
    ResourceBytes(IDR_LANG_ENGLISH, &english);
    state.texts = LanguageTexts::Parse(english);
}

std::string GetLangText(const char* key) {
    // A null key is looked up as the empty key.
    return State().texts.Text(key != nullptr ? key : "");
}

void RemoveWrittenLanguageFiles() {
    LanguageState& state = State();
    for (const std::string& path : state.written) ::DeleteFileA(path.c_str());
    state.written.clear();
    // madeFolder is cleared afterwards, so a second call removes nothing more.
    if (state.madeFolder) ::RemoveDirectoryA((LanguageHome() + "Language").c_str());
    state.madeFolder = false;
}

}  // namespace plavista
