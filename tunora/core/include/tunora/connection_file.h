// ConnectionFile: the board address shared by the tuning program and the
// tuning library, "d:\config.cfg". Twelve lower-case hexadecimal characters
// (four address octets "%02x", the port "%04x"), then a path text that no
// reader uses; no separator, no line end.
#pragma once

#include <cstdint>
#include <string>

namespace tunora {

constexpr char kConnectionFilePath[] = "d:\\config.cfg";
constexpr char kDefaultPortText[] = "8000";
constexpr char kDefaultPathText[] = "C:\\";

struct ConnectionSettings {
    std::string addressText;  // dotted decimal
    std::string portText;     // decimal
    int32_t port = 0;
};

enum class ConnectionError {
    kNone,
    kBadAddress,  // not four decimal octets 0..255
    kBadPort,     // not a decimal number 1..65535
    kWriteFailed,
};

// The port as the user typed it: decimal digits only, 1..65535.
bool ParsePortText(const std::string& text, uint32_t* port);
// The file content for an address text, a port text and the path text.
ConnectionError EncodeConnection(const std::string& addressText, const std::string& portText,
                                 const std::string& pathText, std::string* content);
// Reads the first 12 characters of content: each field's leading
// hexadecimal digits (none: 0), as the library reads them.
ConnectionSettings DecodeConnection(const std::string& content);

// The file under a Windows path (mapped onto the host for tests elsewhere).
ConnectionError SaveConnectionFile(const std::string& path, const std::string& addressText,
                                   const std::string& portText, const std::string& pathText);
// False when the file cannot be read.
bool LoadConnectionFile(const std::string& path, ConnectionSettings* settings);

}  // namespace tunora
