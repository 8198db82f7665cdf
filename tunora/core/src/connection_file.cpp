/*
 * Turns an IPv4 address and a port typed as text into a connection file, and reads them back from
 * one. Encoding writes a 12-character key, made of eight hex digits for the four address octets
 * and four for the port, and then appends the path text. Decoding reads only those 12 characters,
 * each field as leading hex digits, and prints the address and port as decimal text again. Saving
 * writes nothing unless both texts are valid. Loading decodes at most the first 12 bytes, so the
 * path part is not read back.
 */
#include "tunora/connection_file.h"

#include <cstdio>
#include <vector>

#include "platform/file.h"
#include "platform/socket.h"
#include "platform/text.h"

namespace tunora {
namespace {

constexpr size_t kKeyLength = 12;

// Read as "0x" followed by the field's characters, the way the library
// reads the same file: leading hexadecimal digits count, the first other
// character (or the end of a short file) ends the number.
uint32_t HexField(const std::string& content, size_t at, size_t digits) {
    // A field that starts past the end of a short file gives 0; for example, a 4-byte file yields
    // its first two octets, with 0 for the third octet, the fourth octet and the port.
    return at < content.size() ? plat::LeadingHex(std::string_view(content).substr(at, digits)) : 0;
}

}  // namespace

bool ParsePortText(const std::string& text, uint32_t* port) {
    // More than five characters cannot be a port, and the limit also keeps value from overflowing.
    // Leading zeros pass, so "00080" is port 80.
    if (text.empty() || text.size() > 5) return false;
    uint32_t value = 0;
    for (char c : text) {
        // Signs and blanks are refused here too, since only digits are allowed.
        if (c < '0' || c > '9') return false;
        value = value * 10u + static_cast<uint32_t>(c - '0');
    }
    // Zero is refused along with anything above 65535.
    if (value < 1 || value > 65535) return false;
    *port = value;
    return true;
}

ConnectionError EncodeConnection(const std::string& addressText, const std::string& portText,
                                 const std::string& pathText, std::string* content) {
    uint32_t address = 0;
    if (!plat::ParseIpv4(addressText.c_str(), &address)) return ConnectionError::kBadAddress;
    uint32_t port = 0;
    if (!ParsePortText(portText, &port)) return ConnectionError::kBadPort;
    char key[kKeyLength + 1];
    std::snprintf(key, sizeof(key), "%02x%02x%02x%02x%04x", (address >> 24) & 0xFFu,
                  (address >> 16) & 0xFFu, (address >> 8) & 0xFFu, address & 0xFFu, port);
    *content = std::string(key, kKeyLength) + pathText;
    return ConnectionError::kNone;
}

ConnectionSettings DecodeConnection(const std::string& content) {
    ConnectionSettings settings;
    uint32_t octets[4];
    for (size_t i = 0; i < 4; ++i) octets[i] = HexField(content, 2 * i, 2);
    char text[32];
    std::snprintf(text, sizeof(text), "%u.%u.%u.%u", octets[0], octets[1], octets[2], octets[3]);
    settings.addressText = text;
    // At most four hex digits are read, so the port lies in 0..0xFFFF; a missing field gives port
    // 0.
    settings.port = static_cast<int32_t>(HexField(content, 8, 4));
    std::snprintf(text, sizeof(text), "%d", settings.port);
    settings.portText = text;
    return settings;
}

ConnectionError SaveConnectionFile(const std::string& path, const std::string& addressText,
                                   const std::string& portText, const std::string& pathText) {
    std::string content;
    ConnectionError error = EncodeConnection(addressText, portText, pathText, &content);
    if (error != ConnectionError::kNone) return error;
    if (!plat::WriteWholeFile(plat::NativePath(path), content.data(), content.size())) {
        return ConnectionError::kWriteFailed;
    }
    return ConnectionError::kNone;
}

bool LoadConnectionFile(const std::string& path, ConnectionSettings* settings) {
    std::vector<uint8_t> bytes;
    if (!plat::ReadWholeFile(plat::NativePath(path), &bytes)) return false;
    // Only the key is decoded; if the file is shorter than 12 bytes, HexField returns 0 for the
    // missing fields.
    size_t n = bytes.size() < kKeyLength ? bytes.size() : kKeyLength;
    *settings = DecodeConnection(std::string(bytes.begin(), bytes.begin() + static_cast<long>(n)));
    return true;
}

}  // namespace tunora
