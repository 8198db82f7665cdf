// The board's state and how it answers one command datagram.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace boardsim {

class BoardModel {
public:
    // The reply to one datagram (all datagrams of an upload in progress are
    // file data).
    std::string Answer(const std::vector<uint8_t>& datagram);

    uint8_t Register(uint8_t selector, uint8_t page, uint8_t reg) const;
    void SetRegister(uint8_t selector, uint8_t page, uint8_t reg, uint8_t value);
    uint8_t Mailbox(uint8_t mailbox, uint8_t index) const;
    void SetMailbox(uint8_t mailbox, uint8_t index, uint8_t value);
    std::vector<uint32_t> ZoneTable() const;
    void SetZoneTable(const std::vector<uint32_t>& weights);
    std::vector<uint32_t> GammaTable() const;
    uint32_t Dword(uint32_t address) const;
    void SetDword(uint32_t address, uint32_t value);
    std::vector<uint8_t> ConfigFile() const;
    void SetConfigFile(const std::vector<uint8_t>& content);

private:
    using RegisterKey = std::tuple<uint8_t, uint8_t, uint8_t>;  // selector, page, register

    std::string Command(const std::string& text);
    std::string Device38(bool write, const std::vector<std::string>& words);
    std::string Mailbox38(uint8_t mailbox, bool write, uint32_t value);
    std::string ZoneDevice(bool write, const std::string& text);
    std::string GammaDevice(bool write, const std::string& text);
    std::string DwordDevice(bool write, const std::vector<std::string>& words);
    std::string FileDevice(bool write, const std::vector<std::string>& words);
    std::string UploadData(const std::vector<uint8_t>& datagram);

    mutable std::mutex lock_;  // guards what follows; never held across a call out
    std::map<RegisterKey, uint8_t> registers_;
    uint8_t selector_ = 0x8e;
    std::map<uint8_t, uint8_t> pages_;  // by selector
    // Per mailbox: its entries and the index a write selected, if any.
    std::map<uint8_t, std::map<uint8_t, uint8_t>> mailboxes_;
    std::map<uint8_t, std::optional<uint8_t>> mailboxIndex_;
    std::vector<uint32_t> zones_ = std::vector<uint32_t>(63, 0);
    std::vector<uint32_t> gamma_ = std::vector<uint32_t>(65, 0);
    std::map<uint32_t, uint32_t> dwords_;
    std::vector<uint8_t> file_;
    std::optional<uint32_t> uploadSize_;  // an upload in progress
    std::vector<uint8_t> upload_;
    size_t downloadPos_ = 0;
};

// Reply texts of the protocol.
std::string SuccessReply();
std::string FailureReply();
std::string ByteReply(uint32_t value);   // digits in columns 25 and 26
std::string DwordReply(uint32_t value);  // digits in columns 24 to 31
std::string ListReply(const std::vector<uint32_t>& values);

}  // namespace boardsim
