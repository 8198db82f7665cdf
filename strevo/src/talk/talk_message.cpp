/*
 * Builds and reads the text messages of the talk handshake, and frames each talk packet. The
 * invite is a POST whose offer lists up to four codecs, each as a name and three numbers, joined
 * by '/'. The ack is a POST that carries the session number. The answer is first tested for all
 * four fields while it is read, then parsed into a TalkAnswer only under an HTTP/1.1 200 status.
 * TalkPacket_Build puts a 16-byte header before the audio payload.
 */
#include "talk/talk_message.h"

#include <cctype>
#include <cstring>

#include "camera/camera_text.h"
#include "platform/text.h"

namespace strevo {

namespace {

// An offer or invite body over these limits fails the build instead of being cut.
constexpr size_t kMaxOffer = 255;
constexpr size_t kMaxBody = 511;
// The fields the answer must hold before it is complete.
constexpr const char* kAnswerFields[] = {"Session-ID", "AEnc-Format", "Transport-Type",
                                         "Audio-Port"};

// Type 4 names g726, types 5 and 6 name amr, and any other type gets the name "xxx".
const char* CodecName(int32_t type) {
    if (type == 4) return "g726";
    if (type == 5 || type == 6) return "amr";
    return "xxx";
}

// Follows the same grouping as CodecName: 4 gives 97, 5 or 6 give 3, and anything else 127.
int PayloadType(int32_t type) {
    if (type == 4) return 97;
    if (type == 5 || type == 6) return 3;
    return 127;
}

std::string PostHead(const TalkUrlParts& url, const char* what) {
    return "POST http://" + std::string(url.peer) + ":" + std::to_string(url.port) + "/" + what +
           " HTTP/1.1\r\nUser-Agent: zentrovia-Client\r\nContent-Type: "
           "application/octet-stream\r\n";
}

std::string Authorization(const TalkUrlParts& url) {
    // The blank line ends the header block, so whatever is appended after it is the body.
    return "Authorization: " + std::string(url.user) + " " + url.password + "\r\n\r\n";
}

// Reads the answer fields as "Name: word n n n": blanks skipped between.
class FieldScan {
public:
    // Finds the first occurrence of name anywhere in the text, skips blanks and requires a ':'. A
    // missing name or colon leaves ok_ false, and every later read then fails.
    FieldScan(std::string_view text, const char* name) {
        size_t at = text.find(name);
        ok_ = at != std::string_view::npos;
        if (ok_) rest_ = text.substr(at + strlen(name));
        Skip();
        ok_ = ok_ && !rest_.empty() && rest_.front() == ':';
        if (ok_) rest_.remove_prefix(1);
    }
    // Takes the next word up to any whitespace, line ends included, but keeps and consumes at most
    // limit characters. For example, limit 5 on "g726a1" yields "g726a" and leaves "1" for the
    // next read.
    bool Word(size_t limit, std::string* out) {
        Skip();
        size_t n = 0;
        while (n < rest_.size() && !std::isspace(static_cast<unsigned char>(rest_[n]))) ++n;
        ok_ = ok_ && n > 0;
        *out = std::string(rest_.substr(0, n < limit ? n : limit));
        rest_.remove_prefix(n < limit ? n : limit);
        return ok_;
    }
    // Needs an optional sign and at least one digit, and converts them with LeadingInt. A failed
    // read still consumes what it scanned.
    bool Number(int32_t* out) {
        Skip();
        size_t n = (!rest_.empty() && (rest_[0] == '-' || rest_[0] == '+')) ? 1 : 0;
        size_t digits = n;
        while (digits < rest_.size() && rest_[digits] >= '0' && rest_[digits] <= '9') ++digits;
        ok_ = ok_ && digits > n;
        if (ok_) *out = LeadingInt(rest_.substr(0, digits));
        rest_.remove_prefix(digits);
        return ok_;
    }
    bool Ok() const { return ok_; }

private:
    void Skip() {
        while (!rest_.empty() && (rest_.front() == ' ' || rest_.front() == '\t'))
            rest_.remove_prefix(1);
    }
    std::string_view rest_;
    bool ok_ = false;
};

}  // namespace

int32_t TalkInvite_Build(const TalkUrlParts& url, const QX_NET_TalkAbility* pstruAbility,
                         int32_t s32Count, std::string* pInviteCtx) {
    QX_TALK_CHECK(pstruAbility != nullptr);
    QX_TALK_CHECK(pInviteCtx != nullptr);
    if (s32Count < 1) return -1;
    std::string offer;
    // Entries past the fourth are ignored. For example, one ability of type 4 with params 8000,
    // 16, 1 offers "g726 8000 16 1".
    for (int32_t i = 0; i < s32Count && i < 4; ++i) {
        const QX_NET_TalkAbility& a = pstruAbility[i];
        if (i > 0) offer += "/";
        offer += std::string(CodecName(a.AudioType)) + " " + std::to_string(a.Param1) + " " +
                 std::to_string(a.Param2) + " " + std::to_string(a.Param3);
    }
    if (offer.size() > kMaxOffer) return -1;
    std::string body =
        "Audio-Channel: " + std::to_string(url.channel) + "\r\nAEnc-Ability: " + offer +
        "\r\nTransport-Ability: udp RTP/tcp RTP\r\nAudio-Port: " + std::to_string(kTalkAudioPort) +
        "\r\n";
    // Content-Length counts the body only. The head ends with the Authorization line's blank line,
    // and the body follows it.
    if (body.size() > kMaxBody) return -1;
    *pInviteCtx = PostHead(url, "call_invite") + "Content-Length: " + std::to_string(body.size()) +
                  "\r\n" + Authorization(url) + body;
    return 0;
}

// Unlike the invite, the ack has no Content-Length and puts "Session-ID :" after the blank line,
// with a space before the colon.
int32_t TalkAck_Build(const TalkUrlParts& url, int32_t s32Session, std::string* pAck) {
    QX_TALK_CHECK(pAck != nullptr);
    *pAck = PostHead(url, "call_ack") + Authorization(url) +
            "Session-ID : " + std::to_string(s32Session) + "\r\n\r\n";
    return 0;
}

bool TalkReply_Complete(std::string_view text) {
    for (const char* field : kAnswerFields) {
        size_t at = text.find(field);
        // Each field needs a newline somewhere after it, so a field cut mid-line keeps the read
        // going.
        if (at == std::string_view::npos || text.find('\n', at) == std::string_view::npos)
            return false;
    }
    return true;
}

int32_t TalkReply_Check(std::string_view pRespCtx, TalkAnswer* answer) {
    QX_TALK_CHECK(answer != nullptr);
    // The text must start with "HTTP/1.1 ", and LeadingInt of the next four characters must be
    // 200.
    if (pRespCtx.substr(0, 9) != "HTTP/1.1 " || LeadingInt(pRespCtx.substr(9, 4)) != 200) return -1;
    // Fields are gathered in a local answer that is copied out only after every field parsed, so a
    // failure leaves *answer as it was.
    TalkAnswer out;
    FieldScan session(pRespCtx, "Session-ID");
    if (!session.Number(&out.session)) return -1;
    FieldScan format(pRespCtx, "AEnc-Format");
    std::string codec;
    if (!format.Word(5, &codec) || !format.Number(&out.numbers[0]) ||
        !format.Number(&out.numbers[1]) || !format.Number(&out.numbers[2]))
        return -1;
    // Any codec word other than g726 gives type 5.
    out.audioType = plat::SameText(codec, "g726") ? 4 : 5;
    FieldScan transport(pRespCtx, "Transport-Type");
    std::string word;
    if (!transport.Word(3, &word)) return -1;
    // "udp" gives 0 and any other word gives 1.
    out.transport = plat::SameText(word, "udp") ? 0 : 1;
    FieldScan port(pRespCtx, "Audio-Port");
    if (!port.Number(&out.audioPort)) return -1;
    *answer = out;
    return 0;
}

int32_t TalkPacket_Build(int32_t s32AudioType, const uint8_t* pu8Data, int32_t s32Length,
                         uint32_t u32TimeLow, uint32_t u32TimeHigh, int32_t s32Sequence,
                         std::vector<uint8_t>* pPacket) {
    if (pu8Data == nullptr || pPacket == nullptr || s32Length < 1 || s32Length > kTalkMaxPayload)
        return -1;
    // The two halves are joined and divided by 1000, and the low 32 bits become the stamp. For
    // example, high 0 and low 5000000 give 5000.
    const uint64_t time = (uint64_t(u32TimeHigh) << 32 | u32TimeLow) / 1000u;
    const uint32_t stamp = uint32_t(time);
    // The length counts the 12 header bytes after the framing plus the payload, not the 4 framing
    // bytes. For example, 160 audio bytes give 172.
    const uint32_t length = 12u + uint32_t(s32Length);
    // '$', channel 0 and a big-endian length, then version byte 0x80, the 7-bit payload type, the
    // low 16 bits of the sequence, the big-endian stamp and four zero bytes.
    const uint8_t head[16] = {'$',
                              0,
                              uint8_t(length >> 8),
                              uint8_t(length),
                              0x80,
                              uint8_t(PayloadType(s32AudioType) & 0x7F),
                              uint8_t(uint32_t(s32Sequence) >> 8),
                              uint8_t(s32Sequence),
                              uint8_t(stamp >> 24),
                              uint8_t(stamp >> 16),
                              uint8_t(stamp >> 8),
                              uint8_t(stamp),
                              0,
                              0,
                              0,
                              0};
    pPacket->assign(head, head + 16);
    pPacket->insert(pPacket->end(), pu8Data, pu8Data + s32Length);
    return 0;
}

}  // namespace strevo
