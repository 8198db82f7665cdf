// The algorithm-enable upload: the announce record, the module file packet
// and the enable record, each over a connection of its own to the camera's
// port 4545, and the flags file on the local disk.
//
// The control is marked safe for scripting, so any web page can call this:
// records go only to the camera the control was pointed at through its URL,
// and the module file must be a plain local file (no network share, whose
// opening would also hand the user's credentials to its server, and no
// device).
#pragma once

#include <cstdint>
#include <string>

#include "upload/algo_records.h"

namespace panoctl {

constexpr uint16_t kAlgoPort = 4545;
constexpr const char* kAlgoFlagsFile = "c:\\AlgoEnableModule.dat";

// True for paths that are not a plain local file: beginning with a
// backslash or with two separators (shares, "\\.\", "\\?\"), or naming a
// device (CON, NUL, COM1, ... in any component, with or without extension).
bool IsRefusedModulePath(const std::string& path);

enum class UploadResult {
    kSent,         // every step that had something to do was done
    kRefusedHost,  // not the camera of the control's URL: nothing sent
    kRefusedPath,  // module path refused: nothing sent
    kNoFileBytes,  // the module file opened but gave no byte: only the announce went
};

struct UploadSettings {
    uint16_t port = kAlgoPort;
    uint32_t pauseMs = 1000;  // between the file and the enable record
    uint32_t connectMs = 3000;
    uint32_t sendMs = 5000;
};

class AlgoUploader {
public:
    explicit AlgoUploader(UploadSettings settings = {}) : settings_(settings) {}

    // The camera address of the control's URL (dotted IPv4); an address that
    // does not parse allows no host at all.
    void SetAllowedHost(const std::string& dotted);
    UploadResult Send(const std::string& deviceIp, const AlgoChoice& choice,
                      const std::string& modulePath, const std::string& flagsPath) const;

private:
    // One buffer over a fresh connection: every byte, then an orderly end.
    void SendBuffer(const uint8_t* data, size_t length, uint32_t address) const;

    UploadSettings settings_;
    uint32_t allowed_ = 0;
    bool hasAllowed_ = false;
};

}  // namespace panoctl
