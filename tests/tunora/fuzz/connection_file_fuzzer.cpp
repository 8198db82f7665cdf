// libFuzzer entry: the connection file's content as the tuning program reads
// it. The address must be dotted IPv4 and the port fit 16 bits; what the
// program reads back from a file it wrote for them must be the same.
#include <string>

#include "platform/socket.h"
#include "tunora/connection_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string content(reinterpret_cast<const char*>(data), size);
    const tunora::ConnectionSettings read = tunora::DecodeConnection(content);
    uint32_t address = 0;
    if (!plat::ParseIpv4(read.addressText.c_str(), &address)) __builtin_trap();
    if (read.port < 0 || read.port > 0xFFFF) __builtin_trap();
    std::string written;
    if (tunora::EncodeConnection(read.addressText, read.portText, content, &written) !=
        tunora::ConnectionError::kNone)
        return 0;
    const tunora::ConnectionSettings again = tunora::DecodeConnection(written);
    if (again.addressText != read.addressText || again.port != read.port) __builtin_trap();
    return 0;
}
