// The readers of the camera's replies on their own: the bounded HTTP reply
// assembler and the parsers of the detection, picture and preset texts.
#include "cgi/cgi_reply.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "camera/http_reply.h"
#include "ptz/preset_reply.h"

namespace {

using strevo::HttpReadStatus;

// One row of the assembler table. `httpStatus` and `body` are checked only when `status` is
// `kHttpWhole`; the rows that end otherwise carry 0 and "" as placeholders.
struct AssemblyCase {
    const char* name;
    std::string bytes;
    size_t piece;  // bytes fed at a time
    bool close;    // the peer closes after the bytes
    HttpReadStatus status;
    int httpStatus;
    std::string body;
};

// Each row runs through a fresh assembler whose limit is 1024 bytes, so the 99999999
// Content-Length row is refused from its head alone.
TEST(HttpReplyAssemblerTest, RepliesAreWholeOnlyWithTheirWholeBody) {
    // The 10 of Content-Length matches "var a=1;\r\n" exactly (8 characters plus CR LF), so "head
    // alone" stays `kHttpMore`, and with a close it becomes `kHttpClosed`.
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n";
    const AssemblyCase cases[] = {
        {"one piece", head + "var a=1;\r\n", 4096, false, strevo::kHttpWhole, 200, "var a=1;\r\n"},
        {"byte by byte", head + "var a=1;\r\n", 1, false, strevo::kHttpWhole, 200, "var a=1;\r\n"},
        {"head alone", head, 4096, false, strevo::kHttpMore, 0, ""},
        {"head then close", head, 4096, true, strevo::kHttpClosed, 0, ""},
        {"to the close", "HTTP/1.0 200 OK\r\n\r\nabc", 2, true, strevo::kHttpWhole, 200, "abc"},
        {"chunked",
         "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nvar\r\n2;x\r\n a\r\n0\r\n\r\n",
         3, false, strevo::kHttpWhole, 200, "var a"},
        {"chunk cut", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n9\r\nvar", 4096, true,
         strevo::kHttpClosed, 0, ""},
        {"bad chunk", "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 4096, false,
         strevo::kHttpMalformed, 0, ""},
        {"refused", "HTTP/1.1 401 Unauthorized\r\nContent-Length: 2\r\n\r\nok", 4096, false,
         strevo::kHttpWhole, 401, "ok"},
        {"compressed", "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 1\r\n\r\nz",
         4096, false, strevo::kHttpWhole, 200, "z"},
        {"not http", "<html>", 4096, false, strevo::kHttpMalformed, 0, ""},
        {"too long", "HTTP/1.1 200 OK\r\nContent-Length: 99999999\r\n\r\n", 4096, false,
         strevo::kHttpTooLarge, 0, ""},
        {"two lengths", "HTTP/1.1 200 OK\r\nContent-Length: 1\r\nContent-Length: 2\r\n\r\n", 4096,
         false, strevo::kHttpMalformed, 0, ""},
    };
    for (const AssemblyCase& c : cases) {
        strevo::HttpReplyAssembler assembler(1024);
        HttpReadStatus status = strevo::kHttpMore;
        // Feeding stops at the first status other than `kHttpMore`, and `std::min` cuts the last
        // piece to what is left; the "chunked" row, fed 3 bytes at a time, joins "var" and " a"
        // and drops the ";x" extension.
        for (size_t at = 0; at < c.bytes.size() && status == strevo::kHttpMore; at += c.piece) {
            status = assembler.Feed(c.bytes.data() + at, std::min(c.piece, c.bytes.size() - at));
        }
        // `Close` is asked only of a reply still waiting; the "to the close" row has no length, so
        // the close is what ends its body "abc".
        if (status == strevo::kHttpMore && c.close) status = assembler.Close();
        EXPECT_EQ(status, c.status) << c.name;
        if (status == strevo::kHttpWhole) {
            EXPECT_EQ(assembler.Reply().status, c.httpStatus) << c.name;
            EXPECT_EQ(assembler.Reply().body, c.body) << c.name;
            // Only the gzip row sets `encoded`, and its body stays the raw "z".
            EXPECT_EQ(assembler.Reply().encoded, std::string(c.name) == "compressed") << c.name;
        }
    }
    // The head is 39 bytes (17 + 20 + 2), past a 16-byte limit, so feeding it whole is refused.
    strevo::HttpReplyAssembler small(16);
    EXPECT_EQ(small.Feed(head.data(), head.size()), strevo::kHttpTooLarge);
}

// A statement "var N_field=value" fills record N-1; `Right` is x plus w and `Bottom` is y plus h,
// both clamped to the int range: INT_MAX + 5 stays INT_MAX and INT_MIN - 9 stays INT_MIN.
TEST(CgiReplyTest, RegionStatementsFillTheirRecordsAndSaturate) {
    QX_STRKIT_DetectAttr r[4] = {};
    r[3].Left = 9;
    const std::string reply =
        "var 2_x=\"2147483647\";\r\nvar 2_w=\"5\";\r\nvar 2_y=-2147483648;\r\nvar 2_h=-9;\r\n"
        "var 4_threshold=99999999999;\r\nvar 4_x=-1;\r\nvar nothing=3;\r\nvar 1_enable=1";
    // Regions 2 and 4 take values; "nothing" has no index, and region 1's only statement lacks its
    // ";".
    EXPECT_EQ(strevo::ParseRegionReply(reply, r), 2);
    // The name is the index text of the statement.
    EXPECT_STREQ(r[1].Name, "2");
    EXPECT_EQ(r[1].Left, INT_MAX);
    EXPECT_EQ(r[1].Right, INT_MAX);
    EXPECT_EQ(r[1].Bottom, INT_MIN);
    // 99999999999 does not fit an int and is clamped to INT_MAX.
    EXPECT_EQ(r[3].Threshold, INT_MAX);
    EXPECT_EQ(r[3].Left, 9);    // -1 counts as not found
    EXPECT_EQ(r[0].Enable, 0);  // the last statement has no ";"
    // A reply that ends right after a ";" is walked no further than its end.
    QX_STRKIT_DetectAttr s[4] = {};
    EXPECT_EQ(strevo::ParseRegionReply("var 1_x=5;", s), 1);
    EXPECT_EQ(s[0].Left, 5);
    // A trailing newline after the last ";" still counts one region.
    EXPECT_EQ(strevo::ParseRegionReply("var 3_y=6;\n", s), 1);
    // A reply that begins with ";" is expected to yield no region, although a whole statement
    // follows.
    EXPECT_EQ(strevo::ParseRegionReply(";var 1_x=5;", s), 0);
}

TEST(CgiReplyTest, AreaAndPictureRepliesFillTheirFields) {
    QX_STRKIT_DetectAttr area{};
    // Only the first statement here and in the picture reply below starts with "var"; the fields
    // that follow are still read.
    strevo::ParseAreaReply(
        "var enable=\"0\";\r\nvar x=3;\r\nvar w=4;\r\nvar qpabs=\"6\";\r\nvar qp=7;\r\n", &area);
    // A quoted "0" reads as 0, and x=3 with w=4 gives `Right` 7.
    EXPECT_EQ(area.Enable, 0);
    EXPECT_EQ(area.Right, 7);
    EXPECT_EQ(area.Sensitivity, 6);
    EXPECT_EQ(area.Threshold, 7);
    EXPECT_STREQ(area.Name, "1");
    QX_STRKIT_DetectAttr picture[4] = {};
    picture[2].Sensitivity = 33;
    // brightness, contrast and saturation fill records 0, 1 and 3; record 2 keeps its 33 and its
    // empty name.
    strevo::ParsePictureReply("var brightness=\"1\";contrast=2;saturation=4", picture);
    EXPECT_EQ(picture[0].Sensitivity, 1);
    EXPECT_EQ(picture[1].Sensitivity, 2);
    EXPECT_EQ(picture[2].Sensitivity, 33);
    EXPECT_EQ(picture[3].Sensitivity, 4);
    EXPECT_EQ(picture[2].Name[0], '\0');
}

TEST(PresetReplyTest, TwoLinesAPresetAndNamesKeepTheirTerminator) {
    QX_STRKIT_PresetPoint p[8] = {};
    std::string reply;
    for (int i = 0; i < 10; ++i) {
        // Ten presets of two lines each meet only eight slots, and each name is 130 characters.
        reply +=
            "var " + std::to_string(i) + "_name=\"" + std::string(130, char('a' + i)) + "\";\r\n";
        reply += "var " + std::to_string(i) + "_status=\"" + std::to_string(i) + "\";\r\n";
    }
    strevo::ParsePresetReply(reply, p);
    for (int i = 0; i < 8; ++i) {
        // Each slot takes its number from the statement index and its status from the "_status"
        // line.
        EXPECT_EQ(p[i].Number, i);
        EXPECT_EQ(p[i].Status, i);
        // A 130-character name keeps its first 127 characters plus the terminator.
        EXPECT_EQ(strlen(p[i].Name), 127u);
    }
    QX_STRKIT_PresetPoint q[8] = {};
    // A name line alone, with no status line, still fills the name.
    strevo::ParsePresetReply("var 0_name=\"x\";", q);
    EXPECT_STREQ(q[0].Name, "x");
}

}  // namespace
