/*
 * Asks once per camera address before script-started talk and remembers each yes for the object's
 * life.
 */
#include "panel/talk_consent.h"

namespace panoctl {

TalkConsent::Answer TalkConsent::Ask(const std::string& camera, const TalkQuestionFn& question) {
    if (camera.empty() || asking_) return Answer::kBusy;
    if (Agreed(camera)) return Answer::kAgreed;
    // Set before the question, so a script calling in during the modal loop gets kBusy rather than
    // a second box.
    asking_ = true;
    const bool yes = question(TalkConsentQuestion(camera));
    asking_ = false;
    // A refusal is not stored, so the next request asks again.
    if (!yes) return Answer::kRefused;
    agreed_.insert(camera);
    return Answer::kAgreed;
}

std::string TalkConsentQuestion(const std::string& camera) {
    return "The web page asks to start talk with the camera at " + camera +
           ".\n\nYour microphone will be sent to that camera until the talk is stopped. "
           "Allow talk with this camera?";
}

std::string TalkRefusalLine(const std::string& camera) {
    return "Talk refused (camera \"" + camera +
           "\"): the user did not agree to send the microphone to it\r\n";
}

}  // namespace panoctl
