/*
 * Checks ParseLiveUrl against a table of URLs: each case gives an input and the code the parse
 * must return and, when that code is zero, the host, port, channel, transport and credentials it
 * must write into a LiveUrl. Refused cases stop after the return check, so their field values are
 * never compared.
 */
#include <gtest/gtest.h>

#include <string>

#include "live/live_protocol.h"

namespace strevo {
namespace {

// The fields after result have defaults, so a refused case lists only its URL and code.
struct UrlCase {
    const char* url;
    int result;
    const char* host = "";
    int port = 0;
    int channel = 0;
    int transport = 0;
    const char* user = "";
    const char* password = "";
};

class LiveUrlTest : public ::testing::TestWithParam<UrlCase> {};

TEST_P(LiveUrlTest, ReadsTheFieldsOrRefuses) {
    const UrlCase& c = GetParam();
    LiveUrl url;
    ASSERT_EQ(ParseLiveUrl(c.url, &url), c.result) << c.url;
    // A refused parse leaves no fields to check.
    if (c.result != 0) return;
    EXPECT_STREQ(url.Host, c.host);
    EXPECT_EQ(url.Port, c.port);
    EXPECT_EQ(url.Channel, c.channel);
    EXPECT_EQ(url.Transport, c.transport);
    EXPECT_STREQ(url.User, c.user);
    EXPECT_STREQ(url.Password, c.password);
}

// A 64-character username must be refused with LIVE_ERR_URL. The string is built at namespace
// scope, so its c_str() stays valid for as long as the table uses it.
const std::string kLongUser = "http://10.0.0.2/1?username=" + std::string(64, 'u') + "&password=p";

// The table fixes the parser's defaults: with no port it gives 80, and with no trans it gives
// LIVE_TRANSPORT_TCP. The scheme is matched regardless of case, and a missing or empty username is
// LIVE_ERR_AUTH. Cases are named url0 to url13 by index.
INSTANTIATE_TEST_SUITE_P(
    Table, LiveUrlTest,
    ::testing::Values(UrlCase{"http://192.168.1.20:8080/11?trans=tcp&username=admin&password=pw", 0,
                              "192.168.1.20", 8080, 11, LIVE_TRANSPORT_TCP, "admin", "pw"},
                      UrlCase{"http://10.0.0.2/3?trans=udp&username=a&password=b", 0, "10.0.0.2",
                              80, 3, LIVE_TRANSPORT_UDP, "a", "b"},
                      UrlCase{"HTTP://10.0.0.2/7?ref=http://x&username=a&password=b", 0, "10.0.0.2",
                              80, 7, LIVE_TRANSPORT_TCP, "a", "b"},
                      // A colon in the password is no port separator.
                      UrlCase{"http://10.0.0.2/5?username=a&password=x:9", 0, "10.0.0.2", 80, 5,
                              LIVE_TRANSPORT_TCP, "a", "x:9"},
                      UrlCase{"http://10.0.0.2:554/5?username=a&password=x:9", 0, "10.0.0.2", 554,
                              5, LIVE_TRANSPORT_TCP, "a", "x:9"},
                      UrlCase{"rtsp://10.0.0.2/5?username=a&password=b", LIVE_ERR_NOT_HTTP},
                      UrlCase{"x http://10.0.0.2/5?username=a&password=b", LIVE_ERR_URL},
                      UrlCase{"http://10.0.0.2?username=a&password=b", LIVE_ERR_URL},
                      UrlCase{"http://10.0.0.2/?username=a&password=b", LIVE_ERR_URL},
                      UrlCase{"http://10.0.0.2/5?trans=sctp&username=a&password=b", LIVE_ERR_URL},
                      UrlCase{"http://10.0.0.2/5?trans=tcp&password=b", LIVE_ERR_AUTH},
                      UrlCase{"http://10.0.0.2/5?username=a", LIVE_ERR_AUTH},
                      UrlCase{"http://10.0.0.2/5?username=&password=b", LIVE_ERR_AUTH},
                      UrlCase{kLongUser.c_str(), LIVE_ERR_URL}),
    [](const auto& info) { return "url" + std::to_string(info.index); });

}  // namespace
}  // namespace strevo
