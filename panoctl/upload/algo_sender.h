// The algorithm-enable upload: the announce record, the module file packet
// and the enable record, each over a connection of its own to the camera's
// port 4545, and the flags file on the local disk.
//
// The control is marked safe for scripting, so any web page can call this:
// records go only to the camera the control was pointed at through its URL,
// and the module file must be a plain local file (no network share, whose
// opening would also hand the user's credentials to its server, and no
// device). A page sets the URL too, and any file may hold the user's data
// (the control's own settings among them), so every module file goes only
// after the user agreed to send it, named as the system resolves it, to
// that camera; nothing is opened before. Every path that is not refused is
// asked about the same way, whether or not a file is there: a page that saw
// the call return at once for a missing file would learn which files the
// user has.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "upload/algo_records.h"

namespace panoctl {

constexpr uint16_t kAlgoPort = 4545;
constexpr const char* kAlgoFlagsFile = "c:\\AlgoEnableModule.dat";

// True for paths that are not a plain local file: holding a control
// character, beginning with a backslash or with two separators (shares,
// "\\.\", "\\?\"), with a colon other than a drive's (streams), or naming
// a device (CON, NUL, COM1, COM or LPT with a superscript digit, ... in any
// component, with or without extension).
bool IsRefusedModulePath(const std::string& path);
// The longest resolved path the system's ANSI file functions open.
constexpr size_t kModulePathMax = 260;
// The full path of the file path names, as the system resolves it: against
// currentFolder (a Windows path) when it is relative, with "." and ".."
// applied and separators made single backslashes. Empty when it cannot be
// resolved, or names a component the system would change (trailing dots or
// spaces), or is too long.
std::string ResolveModulePath(const std::string& path, const std::string& currentFolder);
// The file a resolved module path names as the user is shown it and as it
// is then opened: each short (8.3) name replaced by the system's long name
// of it; where the file does not exist, the longest leading part that does
// is long-named and the rest kept. A long form that is no plain path of its
// own (a device's name, a name the system would change, too long) is not
// used: the resolved path stays. Where files have no short names, the
// resolved path.
std::string LongModulePath(const std::string& resolved);

enum class UploadResult {
    kSent,           // every step that had something to do was done
    kRefusedHost,    // not the camera of the control's URL: nothing sent
    kRefusedPath,    // module path refused: nothing sent
    kNoFileBytes,    // the module file opened but gave no byte: only the announce went
    kRefusedByUser,  // a module file the user kept: nothing sent
};

// Asks the user whether the module file at path (resolved) may go to the
// camera (its dotted address); true to send it.
using ModuleConsent = std::function<bool(const std::string& path, const std::string& camera)>;

struct UploadSettings {
    uint16_t port = kAlgoPort;
    uint32_t pauseMs = 1000;  // between the file and the enable record
    uint32_t connectMs = 3000;
    uint32_t sendMs = 5000;
    // What relative module paths are relative to; empty: the process's
    // current directory.
    std::string currentFolder;
};

// The question the user answers before a module file goes to the camera:
// nothing of it but the resolved path and the address comes from a page.
std::string ModuleConsentQuestion(const std::string& path, const std::string& camera);
constexpr const char* kModuleConsentCaption = "Algorithm upload";
// The log line of a refused upload; empty for a result that is no refusal.
std::string UploadRefusalLine(UploadResult result, const std::string& camera,
                              const std::string& path);

class AlgoUploader {
public:
    explicit AlgoUploader(UploadSettings settings = {}) : settings_(std::move(settings)) {}

    // The camera address of the control's URL (dotted IPv4); an address that
    // does not parse allows no host at all.
    void SetAllowedHost(const std::string& dotted);
    // Without one, every module file is refused.
    void SetConsent(ModuleConsent consent) { consent_ = std::move(consent); }
    UploadResult Send(const std::string& deviceIp, const AlgoChoice& choice,
                      const std::string& modulePath, const std::string& flagsPath) const;

private:
    // One buffer over a fresh connection: every byte, then an orderly end.
    void SendBuffer(const uint8_t* data, size_t length, uint32_t address) const;

    // The module file to ask for and send, as the user is shown it: empty
    // for none (no path); false when the path is refused. Whether a file is
    // there is not looked at.
    bool ModuleFile(const std::string& path, std::string* file) const;

    UploadSettings settings_;
    ModuleConsent consent_;
    uint32_t allowed_ = 0;
    bool hasAllowed_ = false;
};

}  // namespace panoctl
