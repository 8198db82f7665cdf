/*
 * Turns the camera's detection text into detection records. Each record is the text before a '|';
 * ReadRecord splits it on '-' into a name and up to four numbers. ReadDecimal reads a number like
 * atoi but saturates, and Clamp keeps every stored value and sum within int32. Records that are
 * not filled stay zeroed from the memset.
 */
#include "session/detection_text.h"

#include <cstring>
#include <string>

namespace strevo {

namespace {

constexpr int64_t kMax = 0x7FFFFFFF;
constexpr int64_t kMin = -kMax - 1;

int32_t Clamp(int64_t value) {
    return int32_t(value > kMax ? kMax : value < kMin ? kMin : value);
}

// Like atoi, but saturating: blanks, a sign, then digits.
int64_t ReadDecimal(const std::string& text) {
    // Growth stops once the value passes kMax. Setting it to kMax + 1 lets "-2147483648" land
    // exactly on kMin, while "99999999999" becomes kMax.
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (value <= kMax) value = value * 10 + (text[i] - '0');
    }
    if (value > kMax) value = kMax + 1;
    return Clamp(negative ? -value : value);
}

// The text before the next "-" of rest (moved past it); false without one.
bool NextField(std::string* rest, std::string* field) {
    size_t dash = rest->find('-');
    if (dash == std::string::npos) return false;
    *field = rest->substr(0, dash);
    rest->erase(0, dash + 1);
    return true;
}

// Missing fields keep their zeros. The text after the last '-' always goes to Bottom, so "cam-5-7"
// gives Left 5, Top 0 and Bottom 7, while "a-10-20-30-40" gives Right 40 and Bottom 60.
void ReadRecord(std::string rest, QX_STRKIT_DetectAttr* r) {
    std::string field;
    r->Enable = 1;
    if (NextField(&rest, &field)) {
        // The name is cut to the size of Name. Only a shorter name keeps a zero after it, from the
        // memset.
        memcpy(r->Name, field.data(),
               field.size() < sizeof r->Name ? field.size() : sizeof r->Name);
        if (NextField(&rest, &field)) {
            r->Left = Clamp(ReadDecimal(field));
            if (NextField(&rest, &field)) {
                r->Top = Clamp(ReadDecimal(field));
                if (NextField(&rest, &field))
                    r->Right = Clamp(int64_t(r->Left) + ReadDecimal(field));
            }
        }
    }
    r->Bottom = Clamp(int64_t(r->Top) + ReadDecimal(rest));
}

}  // namespace

int32_t ParseDetectionText(const char* text, size_t length, int32_t capacity,
                           QX_STRKIT_DetectAttr* records, int32_t* count) {
    if (text == nullptr || records == nullptr || count == nullptr) return QX_STRKIT_ERR_NULL_PTR;
    if (capacity < 0) capacity = 0;
    memset(records, 0, sizeof *records * size_t(capacity));
    std::string rest(text, strnlen(text, length));
    int32_t filled = 0;
    // The loop stops at capacity, and text after the last '|' never becomes a record.
    for (size_t bar; filled < capacity && (bar = rest.find('|')) != std::string::npos;) {
        ReadRecord(rest.substr(0, bar), &records[filled++]);
        rest.erase(0, bar + 1);
    }
    *count = filled;
    return 0;
}

}  // namespace strevo
