// A camera board's tuning side on UDP, for tests and for running the tuning
// tools without hardware. It answers the board's ASCII command protocol from
// its own state: 8-bit ISP registers (device 38) per page-select register and
// page, the two mailboxes 8a and 8b, the zone table (fc), the gamma table
// (fd), 32-bit registers (30) and the configuration file (31). Every datagram
// it receives is recorded; any exchange can be answered wrongly on purpose.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/socket.h"

namespace boardsim {

inline constexpr uint16_t kBoardPort = 8000;

// How an exchange is answered instead of by the board's state.
struct Fault {
    enum Kind {
        kSilence,      // no reply at all
        kWrongPrefix,  // a reply that begins neither "success" nor "read_result"
        kShortReply,   // the proper reply cut to half its length
        kFailure,      // "failure"
        kCustom,       // exactly the bytes of reply
    };
    Kind kind;
    std::string reply;  // kCustom only

    static Fault Custom(std::string bytes) { return {kCustom, std::move(bytes)}; }
};

struct Datagram {
    std::vector<uint8_t> bytes;
    plat::Endpoint from;
    // The bytes up to the first NUL, as the command text.
    std::string Text() const;
};

class BoardModel;

class BoardSimulator {
public:
    BoardSimulator();
    ~BoardSimulator();  // stops
    BoardSimulator(const BoardSimulator&) = delete;
    BoardSimulator& operator=(const BoardSimulator&) = delete;

    // Binds address:port and starts answering on a thread of its own.
    bool Start(uint32_t address, uint16_t port = kBoardPort);
    void Stop();
    plat::Endpoint LocalEndpoint() const;

    // Called with one line per datagram received and per reply sent.
    void SetLog(std::function<void(const std::string&)> log);

    // Exchange numbers count the datagrams received, from 1. The board
    // carries out every command; a fault changes only what it replies.
    void InjectFault(uint32_t exchange, Fault fault);
    // Every exchange from this one on gets the fault (0: stop doing so).
    void InjectFaultFrom(uint32_t exchange, Fault fault);
    void ClearFaults();

    // Datagrams received since Start (ClearReceived does not reset it).
    uint32_t ExchangeCount() const;
    std::vector<Datagram> Received() const;
    std::vector<std::string> ReceivedTexts() const;
    size_t ReceivedCount() const;
    void ClearReceived();

    // The board's state, for tests to prepare and inspect. selector is the
    // page-select register (0x8e or 0x8f).
    uint8_t Register(uint8_t selector, uint8_t page, uint8_t reg) const;
    void SetRegister(uint8_t selector, uint8_t page, uint8_t reg, uint8_t value);
    uint8_t MailboxA(uint8_t index) const;
    void SetMailboxA(uint8_t index, uint8_t value);
    uint8_t MailboxB(uint8_t index) const;
    void SetMailboxB(uint8_t index, uint8_t value);
    std::vector<uint32_t> ZoneTable() const;
    void SetZoneTable(const std::vector<uint32_t>& weights);
    // The last gamma table written: 65 points (0 until written).
    std::vector<uint32_t> GammaTable() const;
    uint32_t Dword(uint32_t address) const;
    void SetDword(uint32_t address, uint32_t value);
    std::vector<uint8_t> ConfigFile() const;
    void SetConfigFile(const std::vector<uint8_t>& content);

private:
    void Serve();
    bool FaultFor(uint32_t exchange, Fault* fault) const;

    std::unique_ptr<BoardModel> model_;
    struct Runtime;
    std::unique_ptr<Runtime> rt_;
};

}  // namespace boardsim
