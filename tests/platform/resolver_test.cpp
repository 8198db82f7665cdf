/*
 * Tests host-name resolution. Dotted IPv4 text is parsed without asking the name service, other
 * names go through a lookup function the test supplies and counts, and null arguments are refused.
 * A second test resolves localhost through the system, which needs the socket layer started around
 * it.
 */
#include "platform/resolver.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/socket.h"

namespace {

int gLookups = 0;
std::string gAsked;

// Stub name service: it records every call and the name asked, and knows only camera.local.
bool CameraLookup(const char* name, uint32_t* address) {
    ++gLookups;
    gAsked = name;
    if (gAsked != "camera.local") return false;
    *address = plat::Ipv4(127, 0, 0, 9);
    return true;
}

struct ResolveCase {
    const char* text;
    bool found;
    uint32_t address;
    int lookups;  // how often the name service is asked
};

TEST(Resolver, DottedAddressesStandForThemselvesAndNamesAreLookedUp) {
    const ResolveCase cases[] = {
        {"192.168.1.10", true, plat::Ipv4(192, 168, 1, 10), 0},
        {"127.0.0.5", true, plat::Ipv4(127, 0, 0, 5), 0},
        {"camera.local", true, plat::Ipv4(127, 0, 0, 9), 1},
        {"nowhere", false, 0xDEADBEEF, 1},
        {"1.2.3", false, 0xDEADBEEF, 1},
        {"", false, 0xDEADBEEF, 0},
    };
    // The sentinel in address must survive every failed resolve. "1.2.3" is not a full dotted
    // quad, so it reaches the lookup, while empty text is refused before any lookup.
    for (const ResolveCase& c : cases) {
        gLookups = 0;
        uint32_t address = 0xDEADBEEF;
        EXPECT_EQ(plat::ResolveHost(c.text, &address, CameraLookup), c.found) << c.text;
        EXPECT_EQ(address, c.address) << c.text;
        EXPECT_EQ(gLookups, c.lookups) << c.text;
    }
    uint32_t address = 0;
    EXPECT_FALSE(plat::ResolveHost(nullptr, &address, CameraLookup));
    EXPECT_FALSE(plat::ResolveHost("camera.local", nullptr, CameraLookup));
    EXPECT_FALSE(plat::ResolveHost("camera.local", &address, nullptr));
}

TEST(Resolver, LocalhostIsTheLoopbackThroughTheSystem) {
    ASSERT_TRUE(plat::SocketLayerStart());
    uint32_t address = 0;
    // With no lookup function given, ResolveHost asks the system, which needs the socket layer
    // started first.
    EXPECT_TRUE(plat::ResolveHost("localhost", &address));
    EXPECT_EQ(address, plat::kLoopback);
    plat::SocketLayerStop();
}

}  // namespace
