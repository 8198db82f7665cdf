// Talk a page's script starts: the user's answer per camera, asked once,
// and a script calling in while the question is open.
#include "panel/talk_consent.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace panoctl {
namespace {

using Answer = TalkConsent::Answer;

// A user who answers from a list and remembers what was asked.
struct User {
    std::vector<bool> answers;
    std::vector<std::string> asked;
    TalkQuestionFn Fn() {
        return [this](const std::string& question) {
            asked.push_back(question);
            const bool yes = answers.at(asked.size() - 1);
            return yes;
        };
    }
};

struct ConsentCase {
    const char* what;
    std::vector<std::string> cameras;  // asked in this order
    std::vector<bool> answers;         // the user's, one per question shown
    std::vector<Answer> expected;
    size_t questions;
};

TEST(TalkConsent, TheUsersYesHoldsForItsCameraOnly) {
    const ConsentCase cases[] = {
        {"a no starts nothing and asks again next time",
         {"10.0.0.5", "10.0.0.5"},
         {false, true},
         {Answer::kRefused, Answer::kAgreed},
         2},
        {"a yes holds for that camera",
         {"10.0.0.5", "10.0.0.5", "10.0.0.5"},
         {true},
         {Answer::kAgreed, Answer::kAgreed, Answer::kAgreed},
         1},
        {"another camera is asked for anew",
         {"10.0.0.5", "10.0.0.6", "10.0.0.5"},
         {true, false},
         {Answer::kAgreed, Answer::kRefused, Answer::kAgreed},
         2},
        {"a camera without an address is never asked", {""}, {}, {Answer::kBusy}, 0},
    };
    for (const ConsentCase& c : cases) {
        SCOPED_TRACE(c.what);
        TalkConsent consent;
        User user{c.answers, {}};
        for (size_t i = 0; i < c.cameras.size(); ++i)
            EXPECT_EQ(consent.Ask(c.cameras[i], user.Fn()), c.expected[i]) << i;
        ASSERT_EQ(user.asked.size(), c.questions);
    }
}

TEST(TalkConsent, TheQuestionNamesTheCameraAndTheMicrophone) {
    TalkConsent consent;
    User user{{true}, {}};
    consent.Ask("192.168.7.21", user.Fn());
    ASSERT_EQ(user.asked.size(), 1u);
    EXPECT_NE(user.asked[0].find("192.168.7.21"), std::string::npos) << user.asked[0];
    EXPECT_NE(user.asked[0].find("microphone"), std::string::npos) << user.asked[0];
    const std::string line = TalkRefusalLine("192.168.7.21");
    EXPECT_NE(line.find("Talk refused"), std::string::npos);
    EXPECT_NE(line.find("192.168.7.21"), std::string::npos);
}

// The question's modal loop lets a script call in: that call neither asks
// a second time nor starts talk; the open question alone decides.
TEST(TalkConsent, ACallWhileTheQuestionIsOpenIsBusy) {
    TalkConsent consent;
    Answer inner = Answer::kAgreed;
    int questions = 0;
    const Answer outer = consent.Ask("10.0.0.5", [&](const std::string&) {
        ++questions;
        inner = consent.Ask("10.0.0.5", [&](const std::string&) {
            ++questions;
            return true;
        });
        return false;
    });
    EXPECT_EQ(inner, Answer::kBusy);
    EXPECT_EQ(outer, Answer::kRefused);
    EXPECT_EQ(questions, 1);
    EXPECT_FALSE(consent.Agreed("10.0.0.5"));
}

}  // namespace
}  // namespace panoctl
