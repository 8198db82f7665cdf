// Only the board speaks for the board: replies from any other sender are
// dropped, however early they come, whatever their size and however many;
// and a download takes no size that no board's configuration file can have.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "board_fixture.h"
#include "platform/clock.h"
#include "platform/event.h"
#include "platform/file.h"
#include "platform/socket.h"
#include "platform/thread.h"
#include "test_support.h"

namespace {

using boardsim::Fault;

std::string DwordReplyText(uint32_t value) {
    char text[40];
    std::snprintf(text, sizeof text, "read_result:%12s%08x", "", value);
    return text;
}

std::string ByteReplyText(uint32_t value) {
    char text[40];
    std::snprintf(text, sizeof text, "read_result:%13s%02x", "", value & 0xffu);
    return text;
}

// The sender of a request, from the board's log line "#N from A.B.C.D:P: ..."
// of a received one; false for the board's other lines.
bool RequestSender(const std::string& line, plat::Endpoint* sender) {
    const size_t from = line.find(" from ");
    if (from == std::string::npos) return false;
    unsigned a = 0, b = 0, c = 0, d = 0, port = 0;
    if (std::sscanf(line.c_str() + from, " from %u.%u.%u.%u:%u", &a, &b, &c, &d, &port) != 5)
        return false;
    *sender = {plat::Ipv4(uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d)), uint16_t(port)};
    return true;
}

// A host beside the board that answers every request the board receives
// before the board does, to the port the request came from.
class Forger {
public:
    bool Open(const plat::Endpoint& local) {
        return socket_.Open() && socket_.Bind(local) && socket_.LocalEndpoint().port != 0;
    }
    void SetReply(std::string reply) {
        std::lock_guard<std::mutex> guard(lock_);
        reply_ = std::move(reply);
    }
    void OnBoardLog(const std::string& line) {
        plat::Endpoint to;
        if (!RequestSender(line, &to)) return;
        std::lock_guard<std::mutex> guard(lock_);
        if (socket_.SendTo(reply_.data(), reply_.size(), to) == int(reply_.size())) ++sent_;
    }
    int Sent() {
        std::lock_guard<std::mutex> guard(lock_);
        return sent_;
    }

private:
    std::mutex lock_;
    plat::UdpSocket socket_;
    std::string reply_;
    int sent_ = 0;
};

// Another loopback address, or the board's own address on another port.
enum class Stranger { kOtherAddress, kBoardAddressOtherPort };

// Larger than every reply buffer of the library (at most 1280 bytes), so
// that the receive cuts each forged datagram.
constexpr size_t kOversize = 4096;

struct Forgery {
    Stranger stranger;
    bool oversized;  // the forged reply padded to kOversize bytes
};

std::string NameOf(const Forgery& forgery) {
    return std::string(forgery.stranger == Stranger::kOtherAddress ? "OtherAddress"
                                                                   : "BoardAddressOtherPort") +
           (forgery.oversized ? "Oversized" : "");
}

void PrintTo(const Forgery& forgery, std::ostream* out) {
    *out << NameOf(forgery);
}

class OnlyTheBoardSpeaks : public tltest::BoardTest, public ::testing::WithParamInterface<Forgery> {
protected:
    void SetUp() override {
        tltest::BoardTest::SetUp();
        ASSERT_TRUE(plat::ParseIpv4(address.c_str(), &boardAddress));
        // 127.0.0.1 is never a board of the fixture (it starts at .2).
        const plat::Endpoint local{
            GetParam().stranger == Stranger::kOtherAddress ? plat::kLoopback : boardAddress, 0};
        ASSERT_TRUE(forger.Open(local));
        board.SetLog([this](const std::string& line) { forger.OnBoardLog(line); });
        dir = qxtest::ScratchDir();
        file = plat::JoinPath(dir, "ispconfig.ini");
    }
    void TearDown() override {
        board.Stop();
        tltest::BoardTest::TearDown();
    }
    // The forger's reply from now on: text, padded when the case asks.
    void Forge(std::string text) {
        if (GetParam().oversized) text.resize(kOversize, '#');
        forger.SetReply(std::move(text));
    }

    uint32_t boardAddress = 0;
    Forger forger;
    std::string dir, file;
};

TEST_P(OnlyTheBoardSpeaks, EarlierRepliesOfOthersAreDropped) {
    board.SetDword(0x20001000, 0x600dcafe);
    Forge(DwordReplyText(0xbad0bad0));
    uint32_t value = 0;
    ASSERT_EQ(QORA_Config_GetReg(handle, 0x20001000, &value), 0);
    EXPECT_EQ(value, 0x600dcafeu);

    board.SetRegister(0x8e, 0, 0, 0x5a);
    Forge(ByteReplyText(0xee));
    EXPECT_EQ(QORA_SendCmd(handle, "write 38 8e 0", 14), 0);
    EXPECT_EQ(QORA_SendCmd(handle, "read 38 0", 14), 0x5a);
    Forge("success");
    FaultAt(1, {Fault::kFailure, {}});
    EXPECT_EQ(QORA_SendCmd(handle, "write 38 0 1", 14), -6);

    // The list exchange, with the largest reply buffer.
    std::vector<uint32_t> zones(63);
    for (size_t i = 0; i < zones.size(); ++i) zones[i] = uint32_t(i % 16);
    board.SetZoneTable(zones);
    Forge("read_result:             3f-e-e-e");
    std::vector<int32_t> read(63, -1);
    ASSERT_EQ(QORA_Exposure_GetZoneTable(handle, read.data()), 0);
    EXPECT_EQ(read, std::vector<int32_t>(zones.begin(), zones.end()));
    EXPECT_GE(forger.Sent(), 5);
}

TEST_P(OnlyTheBoardSpeaks, ASilentBoardIsNotAnsweredForByOthers) {
    Forge(DwordReplyText(0xbad0bad0));
    board.InjectFaultFrom(1, {Fault::kSilence, {}});
    uint32_t value = 0x1234;
    const uint64_t start = plat::MonotonicMs();
    EXPECT_EQ(QORA_Config_GetReg(handle, 4, &value), -3);
    EXPECT_EQ(value, 0x1234u);
    Forge(ByteReplyText(0xee));
    EXPECT_EQ(QORA_SendCmd(handle, "read 38 0", 14), -3);
    // Each call still waits its one second, no less and no more.
    const uint64_t waited = plat::MonotonicMs() - start;
    EXPECT_GE(waited, 1900u);
    EXPECT_LT(waited, 4000u);
    EXPECT_EQ(forger.Sent(), 2);
}

TEST_P(OnlyTheBoardSpeaks, DownloadTakesSizeAndChunksFromTheBoardOnly) {
    std::vector<uint8_t> content(2500);
    for (size_t i = 0; i < content.size(); ++i) content[i] = uint8_t(i * 13);
    board.SetConfigFile(content);
    // Before every reply of the board comes a forged one: a huge size for
    // the size request, stray bytes for each chunk.
    Forge(DwordReplyText(0x7ffffff0));
    ASSERT_EQ(QORA_Config_DownLoadFile(handle, file.c_str()), 0);
    std::vector<uint8_t> got;
    ASSERT_TRUE(plat::ReadWholeFile(file, &got));
    EXPECT_EQ(got, content);
    EXPECT_EQ(forger.Sent(), 4);
}

TEST_P(OnlyTheBoardSpeaks, UploadChunksAreAcknowledgedByTheBoardOnly) {
    const std::vector<uint8_t> content(2500, 'q');
    ASSERT_TRUE(plat::WriteWholeFile(file, content.data(), content.size()));
    Forge("success");
    FaultAt(3, {Fault::kFailure, {}});  // the second chunk's reply
    EXPECT_EQ(QORA_Config_UpLoadFile(handle, file.c_str()), -6);
    EXPECT_EQ(board.ReceivedCount(), 3u);
}

INSTANTIATE_TEST_SUITE_P(Strangers, OnlyTheBoardSpeaks,
                         ::testing::Values(Forgery{Stranger::kOtherAddress, false},
                                           Forgery{Stranger::kBoardAddressOtherPort, false},
                                           Forgery{Stranger::kOtherAddress, true},
                                           Forgery{Stranger::kBoardAddressOtherPort, true}),
                         [](const ::testing::TestParamInfo<Forgery>& info) {
                             return NameOf(info.param);
                         });

// How long a flood goes on at most once it has its target: far beyond the
// reply wait, yet it ends even when the flood stretches that wait.
constexpr uint32_t kFloodBoundMs = 5000;
// Flood threads from each of the two kinds of stranger.
constexpr int kFloodPairs = 8;

// Hosts beside the board that flood the port of the board's latest request
// with one forged reply, each from a thread of its own, as fast as they can
// until Stop.
class Flood {
public:
    ~Flood() { Stop(); }
    bool Start(const std::vector<plat::Endpoint>& locals, std::string forged) {
        forged_ = std::move(forged);
        for (const plat::Endpoint& local : locals) {
            sockets_.push_back(std::make_unique<plat::UdpSocket>());
            if (!sockets_.back()->Open() || !sockets_.back()->Bind(local)) return false;
        }
        for (const auto& socket : sockets_) {
            threads_.emplace_back();
            if (!threads_.back().Start([this, s = socket.get()] { Send(*s); })) return false;
        }
        return true;
    }
    void OnBoardLog(const std::string& line) {
        plat::Endpoint to;
        if (!RequestSender(line, &to)) return;
        {
            std::lock_guard<std::mutex> guard(lock_);
            target_ = to;
        }
        targetKnown_.Set();
    }
    void Stop() {
        stop_ = true;
        for (plat::Thread& thread : threads_) thread.Join();
        threads_.clear();
    }
    uint64_t Sent() const { return sent_; }

private:
    void Send(plat::UdpSocket& socket) {
        if (!targetKnown_.Wait(kFloodBoundMs)) return;
        plat::Endpoint to;
        {
            std::lock_guard<std::mutex> guard(lock_);
            to = target_;
        }
        uint64_t sent = 0;
        const uint64_t until = plat::MonotonicMs() + kFloodBoundMs;
        while (!stop_ && plat::MonotonicMs() < until) {
            if (socket.SendTo(forged_.data(), forged_.size(), to) > 0) ++sent;
        }
        sent_ += sent;
    }

    std::string forged_;
    std::vector<std::unique_ptr<plat::UdpSocket>> sockets_;
    std::vector<plat::Thread> threads_;
    std::mutex lock_;
    plat::Endpoint target_;
    plat::Event targetKnown_{true, false};
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> sent_{0};
};

class FloodOfOthers : public tltest::BoardTest {
protected:
    void TearDown() override {
        board.Stop();  // no more log lines for the flood
        flood.Stop();
        tltest::BoardTest::TearDown();
    }

    Flood flood;
};

TEST_F(FloodOfOthers, EndsTheReplyWaitOnTime) {
    uint32_t boardAddress = 0;
    ASSERT_TRUE(plat::ParseIpv4(address.c_str(), &boardAddress));
    // Threads from another address and from the board's own on other ports,
    // more than there are processors, so that the socket stays readable.
    std::vector<plat::Endpoint> locals;
    for (int i = 0; i < kFloodPairs; ++i) {
        locals.push_back({plat::kLoopback, 0});
        locals.push_back({boardAddress, 0});
    }
    ASSERT_TRUE(flood.Start(locals, ByteReplyText(0xee)));
    board.SetLog([this](const std::string& line) { flood.OnBoardLog(line); });
    board.InjectFaultFrom(1, {Fault::kSilence, {}});

    const uint64_t start = plat::MonotonicMs();
    EXPECT_EQ(QORA_SendCmd(handle, "read 38 0", 14), -3);
    const uint64_t waited = plat::MonotonicMs() - start;
    flood.Stop();
    // The second, and at most one receive beyond it (with room for a loaded
    // machine); the forgeries kept the socket readable all along.
    EXPECT_GE(waited, 990u);
    EXPECT_LT(waited, 1400u);
    EXPECT_GT(flood.Sent(), 1000u);
    EXPECT_EQ(board.ReceivedCount(), 1u);
}

// Files left in a folder, apart from the one named.
std::vector<std::string> OtherFiles(const std::string& dir, const std::string& kept) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name != kept) names.push_back(name);
    }
    return names;
}

class DownloadSizeBound : public tltest::BoardTest {};

TEST_F(DownloadSizeBound, SizesNoBoardFileHasAreRefusedBeforeAnythingIsWritten) {
    const std::string dir = qxtest::ScratchDir();
    const std::string file = plat::JoinPath(dir, "ispconfig.ini");
    const std::string old = "previous contents";
    for (uint32_t size : {0x100000u, 0x100001u, 0x7fffffffu, 0xffffffffu}) {
        ASSERT_TRUE(plat::WriteWholeFile(file, old.data(), old.size()));
        board.ClearReceived();
        FaultAt(1, Fault::Custom(DwordReplyText(size)));
        EXPECT_EQ(QORA_Config_DownLoadFile(handle, file.c_str()), -1) << size;
        // No chunk was asked for, the target is untouched, no copy is left.
        EXPECT_EQ(board.ReceivedTexts(), std::vector<std::string>{"read 31 fd"}) << size;
        std::vector<uint8_t> got;
        ASSERT_TRUE(plat::ReadWholeFile(file, &got));
        EXPECT_EQ(std::string(got.begin(), got.end()), old) << size;
        EXPECT_TRUE(OtherFiles(dir, "ispconfig.ini").empty()) << size;
    }
}

}  // namespace
