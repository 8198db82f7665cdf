/*
 * Runs a UDP server on its own thread that passes each received datagram to a BoardModel, records
 * it and sends back the model's reply, unless an injected fault replaces or suppresses that reply.
 * Start opens the platform socket layer and binds the socket before it starts the thread, and Stop
 * undoes each of those steps. The destructor also calls Stop. Exchanges are numbered from 1 in
 * arrival order under the runtime lock, and that number selects either a fault for one exchange or
 * a fault for every exchange from a given one on. The register, mailbox, table, dword and file
 * accessors pass straight to the model, which has its own lock.
 */
#include "boardsim/board_simulator.h"

#include <atomic>
#include <cstdio>
#include <mutex>

#include "board_model.h"
#include "platform/thread.h"

namespace boardsim {

namespace {

// Bounds each wait for a datagram, so Serve sees the stop flag within about this many milliseconds
// after Stop sets it.
constexpr uint32_t kPollMs = 20;
// The receive buffer is at least as large as any UDP payload, so a datagram is read whole.
constexpr size_t kMaxDatagram = 65536;

// Keeps the printable ASCII up to the first zero byte and shows other bytes as '.', while the
// count covers every byte: "ab\x01\0x" gives "ab." (5 bytes).
std::string Describe(const std::vector<uint8_t>& bytes) {
    std::string text;
    for (uint8_t b : bytes) {
        if (b == 0) break;
        text += (b >= 0x20 && b < 0x7f) ? char(b) : '.';
    }
    char tail[48];
    std::snprintf(tail, sizeof tail, "\" (%zu bytes)", bytes.size());
    return std::string("\"").append(text).append(tail);
}

// "#<exchange> <text>" for the log.
std::string LogLine(uint32_t exchange, const std::string& text) {
    // Sixteen characters hold the longest result, "#4294967295 " plus its terminator.
    char number[16];
    std::snprintf(number, sizeof number, "#%u ", unsigned(exchange));
    return std::string(number).append(text);
}

std::string Faulted(const Fault& fault, const std::string& proper) {
    switch (fault.kind) {
        case Fault::kWrongPrefix:
            return "denied";
        case Fault::kShortReply:
            // Keeps the first half of the proper reply but at least one character: 7 characters
            // give 3, and 1 gives 1.
            return proper.substr(0, std::max<size_t>(1, proper.size() / 2));
        case Fault::kFailure:
            return "failure";
        case Fault::kCustom:
            return fault.reply;
        case Fault::kSilence:
            // Serve never calls this for kSilence, because it skips the send before this point.
            break;
    }
    return std::string();
}

}  // namespace

// Unlike Describe, keeps the raw bytes up to the first zero and counts nothing after it.
std::string Datagram::Text() const {
    std::string text;
    for (uint8_t b : bytes) {
        if (b == 0) break;
        text += char(b);
    }
    return text;
}

struct BoardSimulator::Runtime {
    plat::UdpSocket socket;
    plat::Thread thread;
    std::atomic<bool> stop{false};
    // Records whether SocketLayerStart succeeded, so Stop calls SocketLayerStop only in that case.
    bool socketLayer = false;
    mutable std::mutex lock;  // guards what follows; the log is called outside it
    std::function<void(const std::string&)> log;
    std::map<uint32_t, Fault> faults;
    // Zero means no ongoing fault; exchange numbers start at 1, so zero is never a real exchange.
    uint32_t faultFrom = 0;
    Fault fromFault{Fault::kSilence, {}};
    std::vector<Datagram> received;
    uint32_t exchanges = 0;
};

BoardSimulator::BoardSimulator() : model_(new BoardModel), rt_(new Runtime) {}

BoardSimulator::~BoardSimulator() {
    Stop();
}

bool BoardSimulator::Start(uint32_t address, uint16_t port) {
    // A joinable thread means the server already runs; nothing is touched.
    if (rt_->thread.Joinable()) return false;
    rt_->socketLayer = plat::SocketLayerStart();
    if (!rt_->socketLayer || !rt_->socket.Open() || !rt_->socket.Bind({address, port})) {
        // Stop releases whatever was opened so far.
        Stop();
        return false;
    }
    // A previous Stop left the flag set; without this reset Serve would return at once.
    rt_->stop = false;
    if (!rt_->thread.Start([this] { Serve(); })) {
        Stop();
        return false;
    }
    return true;
}

void BoardSimulator::Stop() {
    // The flag is set and the thread joined before the socket closes, so Serve never uses a closed
    // socket.
    rt_->stop = true;
    rt_->thread.Join();
    rt_->socket.Close();
    if (rt_->socketLayer) plat::SocketLayerStop();
    rt_->socketLayer = false;
}

plat::Endpoint BoardSimulator::LocalEndpoint() const {
    return rt_->socket.LocalEndpoint();
}

void BoardSimulator::SetLog(std::function<void(const std::string&)> log) {
    std::lock_guard<std::mutex> guard(rt_->lock);
    rt_->log = std::move(log);
}

void BoardSimulator::Serve() {
    std::vector<uint8_t> buffer(kMaxDatagram);
    while (!rt_->stop) {
        // A timeout or an error loops back to check the stop flag.
        if (rt_->socket.WaitReadable(kPollMs) != 1) continue;
        plat::Endpoint from;
        const int n = rt_->socket.RecvFrom(buffer.data(), buffer.size(), &from);
        if (n < 0) continue;
        Datagram datagram{std::vector<uint8_t>(buffer.begin(), buffer.begin() + n), from};
        uint32_t exchange;
        std::function<void(const std::string&)> log;
        {
            std::lock_guard<std::mutex> guard(rt_->lock);
            rt_->received.push_back(datagram);
            exchange = ++rt_->exchanges;
            log = rt_->log;
        }
        if (log) {
            char peer[32];
            std::snprintf(peer, sizeof peer, "from %s:%u: ", plat::FormatIpv4(from.address).c_str(),
                          unsigned(from.port));
            log(LogLine(exchange, std::string(peer).append(Describe(datagram.bytes))));
        }
        // The board carries out every command; a fault changes only its reply.
        const std::string proper = model_->Answer(datagram.bytes);
        // The fault is looked up only after Answer, so the model's state changes even for a
        // faulted exchange.
        Fault fault{Fault::kSilence, {}};
        const bool faulted = FaultFor(exchange, &fault);
        // A silent exchange is still counted and recorded; only the send is skipped.
        if (faulted && fault.kind == Fault::kSilence) {
            if (log) log(LogLine(exchange, "no reply (fault)"));
            continue;
        }
        const std::string reply = faulted ? Faulted(fault, proper) : proper;
        rt_->socket.SendTo(reply.data(), reply.size(), from);
        if (log)
            log(LogLine(exchange,
                        std::string("reply ")
                            .append(Describe(std::vector<uint8_t>(reply.begin(), reply.end())))
                            .append(faulted ? " (fault)" : "")));
    }
}

// An exact-exchange fault wins over the ongoing one: with {5: failure} and faultFrom 3, exchange 2
// gets none, 4 the ongoing fault and 5 failure.
bool BoardSimulator::FaultFor(uint32_t exchange, Fault* fault) const {
    std::lock_guard<std::mutex> guard(rt_->lock);
    const auto it = rt_->faults.find(exchange);
    if (it != rt_->faults.end()) {
        *fault = it->second;
        return true;
    }
    if (rt_->faultFrom != 0 && exchange >= rt_->faultFrom) {
        *fault = rt_->fromFault;
        return true;
    }
    return false;
}

void BoardSimulator::InjectFault(uint32_t exchange, Fault fault) {
    std::lock_guard<std::mutex> guard(rt_->lock);
    // Replaces any fault set earlier for the same exchange.
    rt_->faults[exchange] = std::move(fault);
}

// Only one ongoing fault exists; a later call replaces it, and exchange 0 turns it off.
void BoardSimulator::InjectFaultFrom(uint32_t exchange, Fault fault) {
    std::lock_guard<std::mutex> guard(rt_->lock);
    rt_->faultFrom = exchange;
    rt_->fromFault = std::move(fault);
}

void BoardSimulator::ClearFaults() {
    std::lock_guard<std::mutex> guard(rt_->lock);
    rt_->faults.clear();
    // fromFault keeps its value but goes unused while faultFrom is 0.
    rt_->faultFrom = 0;
}

// Returns a copy, so the caller iterates without holding the lock.
std::vector<Datagram> BoardSimulator::Received() const {
    std::lock_guard<std::mutex> guard(rt_->lock);
    return rt_->received;
}

std::vector<std::string> BoardSimulator::ReceivedTexts() const {
    std::vector<std::string> texts;
    for (const Datagram& d : Received()) texts.push_back(d.Text());
    return texts;
}

// Unlike ReceivedCount, this count is not reset by ClearReceived.
uint32_t BoardSimulator::ExchangeCount() const {
    std::lock_guard<std::mutex> guard(rt_->lock);
    return rt_->exchanges;
}

size_t BoardSimulator::ReceivedCount() const {
    std::lock_guard<std::mutex> guard(rt_->lock);
    return rt_->received.size();
}

void BoardSimulator::ClearReceived() {
    std::lock_guard<std::mutex> guard(rt_->lock);
    rt_->received.clear();
}

uint8_t BoardSimulator::Register(uint8_t selector, uint8_t page, uint8_t reg) const {
    return model_->Register(selector, page, reg);
}
void BoardSimulator::SetRegister(uint8_t selector, uint8_t page, uint8_t reg, uint8_t value) {
    model_->SetRegister(selector, page, reg, value);
}
// Mailbox A is mailbox 0x8a and B is 0x8b, the same selectors the preload lines use.
uint8_t BoardSimulator::MailboxA(uint8_t index) const {
    return model_->Mailbox(0x8a, index);
}
void BoardSimulator::SetMailboxA(uint8_t index, uint8_t value) {
    model_->SetMailbox(0x8a, index, value);
}
uint8_t BoardSimulator::MailboxB(uint8_t index) const {
    return model_->Mailbox(0x8b, index);
}
void BoardSimulator::SetMailboxB(uint8_t index, uint8_t value) {
    model_->SetMailbox(0x8b, index, value);
}
std::vector<uint32_t> BoardSimulator::ZoneTable() const {
    return model_->ZoneTable();
}
void BoardSimulator::SetZoneTable(const std::vector<uint32_t>& weights) {
    model_->SetZoneTable(weights);
}
std::vector<uint32_t> BoardSimulator::GammaTable() const {
    return model_->GammaTable();
}
uint32_t BoardSimulator::Dword(uint32_t address) const {
    return model_->Dword(address);
}
void BoardSimulator::SetDword(uint32_t address, uint32_t value) {
    model_->SetDword(address, value);
}
std::vector<uint8_t> BoardSimulator::ConfigFile() const {
    return model_->ConfigFile();
}
void BoardSimulator::SetConfigFile(const std::vector<uint8_t>& content) {
    model_->SetConfigFile(content);
}

}  // namespace boardsim
