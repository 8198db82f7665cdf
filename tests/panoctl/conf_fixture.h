// A control folder on the scratch drive with a master file and the
// channel manager's module file.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/file.h"
#include "test_support.h"

namespace panoctl {

struct ConfFolder {
    std::string folder;  // system path with its trailing backslash ("D:\...\")
    std::string native;  // the same on the host

    explicit ConfFolder(const std::string& name, const std::string& module = "[chnm]\r\n") {
        folder = "D:\\" + name + "\\";
        native = plat::NativePath(folder);
        // Fresh for every run: an earlier run may have left a blocked file.
        std::error_code ignored;
        std::filesystem::remove_all(native.substr(0, native.size() - 1), ignored);
        plat::MakeDirectories(native.substr(0, native.size() - 1));
        Write("config_cfgaccess.ini", "[moudule]\r\npath=" + folder +
                                          "\r\nmodule_num=1\r\nmodule1=chnm_config\r\n[chnm_config]"
                                          "\r\ncfg_filename=chnm.ini\r\n");
        Write("chnm.ini", module);
    }
    void Write(const std::string& file, const std::string& text) const {
        plat::WriteWholeFile(native + file, text.data(), text.size());
    }
    std::string Read(const std::string& file) const {
        std::vector<uint8_t> bytes;
        plat::ReadWholeFile(native + file, &bytes);
        return std::string(bytes.begin(), bytes.end());
    }
    // A folder in the file's place: the file can no longer be written.
    bool Block(const std::string& file) const {
        plat::RemoveFile(native + file);
        return plat::MakeDirectories(native + file);
    }
    std::string Master() const { return folder + "config_cfgaccess.ini"; }
};

}  // namespace panoctl
