/*
 * Answers the board's text commands from state held in memory, all behind one mutex. Answer is the
 * entry for each datagram: it locks, then either adds raw upload bytes or dispatches the command
 * text to a handler for device 38, fc, fd, 30 or 31, which changes the state or builds a reply
 * with the reply helpers. A write to device 31 with a nonzero size puts the model into upload mode
 * until that many bytes have arrived. The accessors below take the same lock, so tests can prepare
 * and inspect the state while a thread answers.
 */
#include "board_model.h"

#include <algorithm>
#include <cstdio>

#include "command_text.h"

namespace boardsim {

namespace {

// Downloads hand out the file in pieces of at most this many bytes.
constexpr size_t kChunkSize = 1024;
// A zone write must carry exactly this many weights.
constexpr size_t kZoneCount = 63;
// A gamma write must carry exactly this many groups.
constexpr size_t kGammaPoints = 65;
constexpr uint8_t kMailboxA = 0x8a;
constexpr uint8_t kMailboxB = 0x8b;

bool IsPageSelect(uint32_t reg) {
    return reg == 0x8e || reg == 0x8f;
}

// Only pads, never shortens text that already reaches the column.
std::string PadTo(std::string text, size_t column) {
    text.resize(std::max(text.size(), column), ' ');
    return text;
}

}  // namespace

std::string SuccessReply() {
    return "success";
}
std::string FailureReply() {
    return "failure";
}

std::string ByteReply(uint32_t value) {
    char digits[8];
    // Only the low byte is shown: 0x1ff gives "ff". "read_result:" is padded to column 25, so the
    // reply is 27 characters.
    std::snprintf(digits, sizeof digits, "%02x", value & 0xffu);
    return PadTo("read_result:", 25) + digits;
}

std::string DwordReply(uint32_t value) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%08x", value);
    // Padded to column 24 plus 8 digits, 32 characters in all.
    return PadTo("read_result:", 24) + digits;
}

std::string ListReply(const std::vector<uint32_t>& values) {
    // The count takes the byte slot: 63 zones start with "3f", followed by "-weight" in hex for
    // each weight.
    std::string reply = ByteReply(uint32_t(values.size()));
    char group[16];
    for (uint32_t v : values) {
        std::snprintf(group, sizeof group, "-%x", v);
        reply += group;
    }
    return reply;
}

std::string BoardModel::Answer(const std::vector<uint8_t>& datagram) {
    std::lock_guard<std::mutex> guard(lock_);
    // While an upload is pending, every datagram is file data, even one that reads like a command.
    if (uploadSize_) return UploadData(datagram);
    // The command ends at the first NUL, or at the end of the datagram if there is none.
    const auto end = std::find(datagram.begin(), datagram.end(), uint8_t(0));
    return Command(std::string(datagram.begin(), end));
}

std::string BoardModel::Command(const std::string& text) {
    const std::vector<std::string> words = SplitWords(text);
    if (words.size() < 2 || (words[0] != "write" && words[0] != "read")) return FailureReply();
    const bool write = words[0] == "write";
    const std::string& device = words[1];
    if (device == "38") return Device38(write, words);
    // The fc and fd handlers get the whole text because their values follow dashes.
    if (device == "fc") return ZoneDevice(write, text);
    if (device == "fd") return GammaDevice(write, text);
    if (device == "30") return DwordDevice(write, words);
    if (device == "31") return FileDevice(write, words);
    return FailureReply();
}

std::string BoardModel::Device38(bool write, const std::vector<std::string>& words) {
    uint32_t reg = 0, value = 0;
    if (words.size() < 3 || !ParseHexWord(words[2], &reg)) return FailureReply();
    if (write && (words.size() < 4 || !ParseHexWord(words[3], &value))) return FailureReply();
    // Mailboxes are checked before page select; on a read, value stays 0.
    if (reg == kMailboxA || reg == kMailboxB) return Mailbox38(uint8_t(reg), write, value);
    // A page-select write changes only the selector and its page, not the register map, and later
    // register accesses are keyed by both.
    if (write && IsPageSelect(reg)) {
        selector_ = uint8_t(reg);
        pages_[selector_] = uint8_t(value);
        return SuccessReply();
    }
    // Words after the register of a read are ignored.
    const RegisterKey key{selector_, pages_[selector_], uint8_t(reg)};
    // A read of a register never written stores and returns 0.
    if (!write) return ByteReply(registers_[key]);
    registers_[key] = uint8_t(value);
    return SuccessReply();
}

// A write without a pending index selects an entry; the next write or read
// of the same mailbox carries that entry's value.
std::string BoardModel::Mailbox38(uint8_t mailbox, bool write, uint32_t value) {
    std::optional<uint8_t>& index = mailboxIndex_[mailbox];
    if (write && !index) {
        index = uint8_t(value);
        return SuccessReply();
    }
    // A read with no pending index uses entry 0. For example, "write 38 8a 5" then "write 38 8a
    // 7f" stores 0x7f in entry 5; the access clears the index, so the next write selects again.
    const uint8_t entry = index.value_or(0);
    index.reset();
    if (!write) return ByteReply(mailboxes_[mailbox][entry]);
    mailboxes_[mailbox][entry] = uint8_t(value);
    return SuccessReply();
}

std::string BoardModel::ZoneDevice(bool write, const std::string& text) {
    if (!write) return ListReply(zones_);
    std::vector<uint32_t> weights;
    for (size_t dash = text.find('-'); dash != std::string::npos; dash = text.find('-', dash + 1)) {
        size_t end = text.find('-', dash + 1);
        uint32_t v = 0;
        // Each value is the text between one dash and the next, or the end of the text.
        if (!ParseHexWord(text.substr(dash + 1, end == std::string::npos ? end : end - dash - 1),
                          &v))
            return FailureReply();
        weights.push_back(v);
    }
    // Any other count is refused and the table keeps its old weights.
    if (weights.size() != kZoneCount) return FailureReply();
    zones_ = weights;
    return SuccessReply();
}

std::string BoardModel::GammaDevice(bool write, const std::string& text) {
    // The gamma table can only be written.
    if (!write) return FailureReply();
    std::vector<uint32_t> points(kGammaPoints, 0);
    size_t groups = 0;
    for (size_t dash = text.find('-'); dash != std::string::npos; dash = text.find('-', dash + 1)) {
        const size_t end = text.find('-', dash + 1);
        const auto words =
            SplitWords(text.substr(dash + 1, end == std::string::npos ? end : end - dash - 1));
        uint32_t index, low, high;
        if (words.size() != 3 || !ParseHexWord(words[0], &index) || !ParseHexWord(words[1], &low) ||
            !ParseHexWord(words[2], &high) || index >= kGammaPoints || low > 0xff || high > 0xff)
            return FailureReply();
        // Group "2 34 12" sets point 2 to 0x1234.
        points[index] = (high << 8) | low;
        ++groups;
    }
    // Groups are counted, not distinct indices, so a repeated index leaves some other point at 0.
    if (groups != kGammaPoints) return FailureReply();
    gamma_ = points;
    return SuccessReply();
}

std::string BoardModel::DwordDevice(bool write, const std::vector<std::string>& words) {
    uint32_t address = 0, value = 0;
    if (words.size() < 3 || !ParseHexWord(words[2], &address)) return FailureReply();
    // An address never written stores and reads 0.
    if (!write) return DwordReply(dwords_[address]);
    if (words.size() < 4 || !ParseHexWord(words[3], &value)) return FailureReply();
    dwords_[address] = value;
    return SuccessReply();
}

std::string BoardModel::FileDevice(bool write, const std::vector<std::string>& words) {
    uint32_t arg = 0;
    if (words.size() < 3 || !ParseHexWord(words[2], &arg)) return FailureReply();
    if (write) {  // upload header: the size, then that many bytes of raw data
        upload_.clear();
        // A size of 0 empties the file at once; any other size switches Answer to upload mode.
        if (arg == 0)
            file_.clear();
        else
            uploadSize_ = arg;
        return SuccessReply();
    }
    // Sending the size resets the position, so a new download starts at byte 0.
    if (arg == 0xfd) {  // download size; the chunks start again from the beginning
        downloadPos_ = 0;
        return DwordReply(uint32_t(file_.size()));
    }
    if (arg != 0xff || downloadPos_ >= file_.size()) return FailureReply();
    // A 2500-byte file comes out as 1024, 1024 and 452 bytes; one more request fails.
    const size_t n = std::min(kChunkSize, file_.size() - downloadPos_);
    std::string chunk(file_.begin() + long(downloadPos_), file_.begin() + long(downloadPos_ + n));
    downloadPos_ += n;
    return chunk;
}

std::string BoardModel::UploadData(const std::vector<uint8_t>& datagram) {
    upload_.insert(upload_.end(), datagram.begin(), datagram.end());
    // A declared size of 0x800 is reached after two 1024-byte datagrams; the bytes received then
    // become the file.
    if (upload_.size() >= *uploadSize_) {
        file_ = upload_;
        uploadSize_.reset();
    }
    return SuccessReply();
}

uint8_t BoardModel::Register(uint8_t selector, uint8_t page, uint8_t reg) const {
    std::lock_guard<std::mutex> guard(lock_);
    // Test reads use find, so inspecting a value never creates an entry, unlike reads through
    // Answer.
    const auto it = registers_.find({selector, page, reg});
    return it == registers_.end() ? 0 : it->second;
}

void BoardModel::SetRegister(uint8_t selector, uint8_t page, uint8_t reg, uint8_t value) {
    std::lock_guard<std::mutex> guard(lock_);
    registers_[{selector, page, reg}] = value;
}

uint8_t BoardModel::Mailbox(uint8_t mailbox, uint8_t index) const {
    std::lock_guard<std::mutex> guard(lock_);
    const auto box = mailboxes_.find(mailbox);
    if (box == mailboxes_.end()) return 0;
    const auto it = box->second.find(index);
    return it == box->second.end() ? 0 : it->second;
}

void BoardModel::SetMailbox(uint8_t mailbox, uint8_t index, uint8_t value) {
    std::lock_guard<std::mutex> guard(lock_);
    mailboxes_[mailbox][index] = value;
}

std::vector<uint32_t> BoardModel::ZoneTable() const {
    std::lock_guard<std::mutex> guard(lock_);
    return zones_;
}

void BoardModel::SetZoneTable(const std::vector<uint32_t>& weights) {
    std::lock_guard<std::mutex> guard(lock_);
    zones_ = weights;
}

std::vector<uint32_t> BoardModel::GammaTable() const {
    std::lock_guard<std::mutex> guard(lock_);
    return gamma_;
}

uint32_t BoardModel::Dword(uint32_t address) const {
    std::lock_guard<std::mutex> guard(lock_);
    const auto it = dwords_.find(address);
    return it == dwords_.end() ? 0 : it->second;
}

void BoardModel::SetDword(uint32_t address, uint32_t value) {
    std::lock_guard<std::mutex> guard(lock_);
    dwords_[address] = value;
}

std::vector<uint8_t> BoardModel::ConfigFile() const {
    std::lock_guard<std::mutex> guard(lock_);
    return file_;
}

void BoardModel::SetConfigFile(const std::vector<uint8_t>& content) {
    std::lock_guard<std::mutex> guard(lock_);
    file_ = content;
}

}  // namespace boardsim
