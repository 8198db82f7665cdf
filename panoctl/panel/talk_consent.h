// Talk sends the user's microphone to a camera. A page's script names that
// camera (its URL), so talk a script starts goes only after the user agreed
// for that camera; the agreement holds for the control's life. The talk
// button and menu item the user clicks ask nothing. Window thread only.
#pragma once

#include <functional>
#include <set>
#include <string>

namespace panoctl {

// Shows the question and answers true for the user's yes; it may run a
// modal loop, during which a script can call in again.
using TalkQuestionFn = std::function<bool(const std::string& question)>;

class TalkConsent {
public:
    enum class Answer { kAgreed, kRefused, kBusy };

    // kAgreed at once for a camera the user already agreed to; otherwise
    // asks. kBusy while a question is open (its answer decides) and for a
    // camera without an address (there is no one to name).
    Answer Ask(const std::string& camera, const TalkQuestionFn& question);
    bool Agreed(const std::string& camera) const { return agreed_.count(camera) != 0; }

private:
    std::set<std::string> agreed_;
    bool asking_ = false;
};

// The box's caption and question, and the log line of a no.
constexpr const char* kTalkConsentCaption = "Talk";
std::string TalkConsentQuestion(const std::string& camera);
std::string TalkRefusalLine(const std::string& camera);

}  // namespace panoctl
