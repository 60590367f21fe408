/*
 * Checks the quiz view from its text helpers up to whole rounds of play. The plain tests cover
 * splitting answers, typing out text and counting states; the fixture then opens the view, taps
 * answers and moves time on with Frames, at 30 frames a second. Sent() lets the dev world judge a
 * tapped answer, while Taken() removes the request unanswered, so the test decides what comes
 * back, if anything. Feed delivers handmade responses, whose kind is given to the constructor: 0
 * carries quiz data and 1 a judgement.
 */
#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "engine/ComponentTypes.h"
#include "features/activity/minigames/AnswerView.h"
#include "features/activity/tests/ActivityFixture.h"
#include "features/activity/tests/TestRankRow.h"
#include "protocol/QX8_ActivityQuestRequest.h"
#include "protocol/QX8_ActivityQuestResponse.h"
#include "protocol/activity/ActivityTexts.h"
#include "requests/RequestFactory.h"
#include "testing/screenhost/HeldImages.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RankingSeams.h"
#include "widgets/Markup.h"
#include "widgets/Sprite.h"

namespace qx::features::activity::test {
namespace {

namespace msg = com::tolvo::messages;
using engine::Ref;
using Ext = QXRefDataExtension;
using Quest = AnswerView::Quest;

// The first dot ends the letter and a second dot ends the text, so "C.one.two" gives "C" and "one"
// and drops the rest. A leading dot still splits, with an empty letter; without a dot there is no
// result.
TEST(QuizTexts, AnAnswerSplitsIntoItsLetterAndItsFirstText) {
    struct Case {
        const char* answer;
        bool splits;
        const char* letter;
        const char* text;
    } cases[] = {{"B.The Yellow river", true, "B", "The Yellow river"},
                 {"C.one.two", true, "C", "one"},
                 {".bare", true, "", "bare"},
                 {"no letter", false, "", ""}};
    for (const auto& c : cases) {
        auto parts = qx::activity::SplitQuizAnswer(c.answer);
        ASSERT_EQ(parts.has_value(), c.splits) << c.answer;
        if (!parts) continue;
        EXPECT_EQ(parts->letter, c.letter) << c.answer;
        EXPECT_EQ(parts->text, c.text) << c.answer;
    }
}

// The result lists the byte length of the text after each character. Two characters of three bytes
// each and a question mark give 3, 6 and 7, so a prefix never ends inside a character.
TEST(QuizTexts, ATextIsTypedOutCharacterByCharacter) {
    using V = std::vector<size_t>;
    EXPECT_EQ(qx::activity::Utf8Prefixes("abc"), (V{1, 2, 3}));
    EXPECT_EQ(qx::activity::Utf8Prefixes("\xe9\x97\xae\xe9\xa2\x98?"), (V{3, 6, 7}));
    // The byte e9 opens a sequence of three, but only two bytes are left, so each counts as a step
    // of its own and the typing still reaches the end of the text.
    EXPECT_EQ(qx::activity::Utf8Prefixes("a\xe9\x97"), (V{1, 2, 3}))
        << "a cut sequence byte by byte";
    EXPECT_TRUE(qx::activity::Utf8Prefixes("").empty());
}

TEST(QuizCounts, AnsweredAndScoredCountOnlyTheKnownStates) {
    auto quests = [](std::vector<int8_t> states) {
        std::vector<Quest> out;
        int32_t id = 1;
        for (auto s : states) out.push_back(std::make_shared<msg::QuestInfo>(id++, s));
        return out;
    };
    // State 1 is answered and scored, 2 is answered only, 0 is open, and an unknown state such as
    // 7 counts as neither. A quiz is finished when the answered count equals the list's length:
    // {7, 1} has 1 of 2 and is not, while an empty list has 0 of 0 and is.
    struct Case {
        std::vector<int8_t> states;
        int32_t answered, scored;
        bool finished;
    } cases[] = {
        {{1, 2, 0}, 2, 1, false}, {{1, 1}, 2, 2, true}, {{7, 1}, 1, 1, false}, {{}, 0, 0, true}};
    for (const auto& c : cases) {
        auto list = quests(c.states);
        auto n = AnswerView::CalculationCount(&list);
        EXPECT_EQ(n.answered, c.answered);
        EXPECT_EQ(n.scored, c.scored);
        EXPECT_EQ(n.finished, c.finished);
    }
    EXPECT_TRUE(AnswerView::CalculationCount(nullptr).finished) << "no list counts as finished";
}

class QuizTest : public ActivityFixture {
  protected:
    std::vector<int32_t> Templates() const override { return {AnswerView::SceneId}; }
    void RegisterFeature() override {
        TestRankRow::Register();
        ActivityFixture::RegisterFeature();
    }
    void SetUp() override {
        ActivityFixture::SetUp();
        // Set after the base set-up, so nothing done there can replace it. This id is the one the
        // dev world's ranking knows as the captain.
        QXUserInfo::GameUserId() = 90001;
    }

    Ref<AnswerView> view;
    // The dev world's quiz: three open questions, ten minutes, the captain ranked second.
    void OpenQuiz() {
        view = Open<AnswerView>(AnswerView::SceneId);
        ASSERT_TRUE(view);
        RequestFactory::SendQX8_ActivityQuestRequest(0, 0, std::string(), 0);
        Serve();
        Frames(10);
        ASSERT_EQ(view->questInfos.size(), 3u);
    }
    IQXRefData& T() { return *view->RefData(); }
    std::string Question() { return Ext::GetText(T(), AnswerView::kQuestion); }
    // Hidden entries are skipped and the order is kept, so index 1 is the second answer on screen.
    // The list is a snapshot; call again once the question may have changed.
    std::vector<Ref<ActionItem>> Answers() {
        std::vector<Ref<ActionItem>> out;
        for (auto& b : view->actionItems)
            if (b && b->gameObject().activeSelf()) out.push_back(b);
        return out;
    }
    // With no buttons showing this returns true for either value, so it says something only while
    // a question is open.
    bool AllTappable(bool on) {
        for (auto& b : Answers())
            if (AnswerView::TapEnabled(*b) != on) return false;
        return true;
    }
    std::vector<std::shared_ptr<msg::QX8_ActivityQuestRequest>> Sent() {
        std::vector<std::shared_ptr<msg::QX8_ActivityQuestRequest>> out;
        for (const auto& [type, r] : Serve())
            if (auto c = std::dynamic_pointer_cast<msg::QX8_ActivityQuestRequest>(r))
                out.push_back(c);
        return out;
    }
    // Unlike Sent(), this gives the view no answer, so a tapped button stays locked until the test
    // feeds a response or the time-out passes.
    std::vector<std::shared_ptr<msg::QX8_ActivityQuestRequest>> Taken() {
        std::vector<std::shared_ptr<msg::QX8_ActivityQuestRequest>> out;
        for (const auto& rw : feed::TakeRequests())
            if (auto c = std::dynamic_pointer_cast<msg::QX8_ActivityQuestRequest>(rw->request))
                out.push_back(c);
        return out;
    }
    // Tests that watch the typing or the clock pass a small frame count, because the default of
    // five already moves both on.
    static void Feed(const msg::QX8_ActivityQuestResponse& r, int frames = 5) {
        FeatureScreenFixture::Route(devserver::ActivityWorld::kQuizResponse, r, frames);
    }
    // Ids count up from 1 and every question starts in state 0, open, with the same two answers.
    // The duration is in seconds.
    static msg::QX8_ActivityQuestResponse Questions(std::vector<std::string> texts,
                                                    int32_t duration) {
        msg::QX8_ActivityQuestResponse r(0);
        auto list = std::make_shared<std::vector<Quest>>();
        int32_t id = 1;
        for (auto& t : texts) {
            auto q = std::make_shared<msg::QuestInfo>(id++, 0);
            q->set_Content(t);
            q->set_AnswerList(std::make_shared<std::vector<std::string>>(
                std::vector<std::string>{"A.yes", "B.no"}));
            list->push_back(q);
        }
        r.set_QuestInfoList(list);
        r.set_Duration(duration);
        return r;
    }
};

TEST_F(QuizTest, TheOpeningShowsTheFirstQuestionTheCountersAndTheRanking) {
    OpenQuiz();
    EXPECT_EQ(Question(), "Which river runs past the capital?");
    EXPECT_EQ(Ext::GetText(T(), AnswerView::kAnswered), "0/3");
    EXPECT_EQ(Ext::GetText(T(), AnswerView::kScored), "0");
    auto answers = Answers();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(Ext::GetText(*answers[1]->RefData(), AnswerView::kAnswerLetter), "B");
    EXPECT_EQ(Ext::GetText(*answers[1]->RefData(), AnswerView::kAnswerText), "The Yellow river");
    EXPECT_EQ(Ext::GetSpriteName(*answers[1]->RefData(), AnswerView::kAnswerIcon), "1000");
    EXPECT_TRUE(AllTappable(true));
    // rfind with position 0 tests for a prefix; the remaining time behind it depends on how many
    // frames have run.
    EXPECT_EQ(Ext::GetText(T(), AnswerView::kCountdown).rfind("Time left: ", 0), 0u);
    EXPECT_TRUE(view->CountdownRunning());
    ASSERT_EQ(view->rankingItems.size(), 3u);
    EXPECT_EQ(Ext::GetText(*view->rankingItems[0]->RefData(), 1), "Lady Qiu");
    EXPECT_TRUE(Shown(T(), AnswerView::kSelf));
    ASSERT_TRUE(view->_self);
    EXPECT_EQ(Ext::GetText(*view->_self->RefData(), 1), "Captain");
    EXPECT_EQ(Ext::GetSpriteName(*view->_self->RefData(), AnswerView::kSelfMark), "1003");
    EXPECT_FALSE(Shown(T(), AnswerView::kTimeOver));
    EXPECT_FALSE(Shown(T(), AnswerView::kAllDone));
    view->OnFunction(999);
    ASSERT_EQ(help->opened.size(), 1u);
    EXPECT_EQ(help->opened[0].rfind("Help: Answer every question", 0), 0u) << help->opened[0];
}

// The back is a UI image loaded at priority 50; until it is there (or when it fails) the slot is
// hidden, not drawn empty.
TEST_F(QuizTest, TheBackShowsOnlyOnceTheRecordsPictureIsThere) {
    // Holds back loads of this one type until Deliver is called, so the state between request and
    // arrival can be looked at.
    auto images = std::make_shared<::qx::testing::HeldImages>(QXLoader::Loader(),
                                                              QXLResType::TextureUIImage, 256, 144);
    auto before = QXLoader::Loader();
    QXLoader::Loader() = images;
    view = Open<AnswerView>(AnswerView::SceneId);
    ASSERT_TRUE(view);
    auto back = T().GetEngineElement<widgets::Texture>(AnswerView::kBack);
    ASSERT_TRUE(back);
    EXPECT_FALSE(Shown(T(), AnswerView::kBack)) << "no empty back while the answer is awaited";
    // The failing round comes first, so the second also shows that a failed load does not keep the
    // same picture from being requested and shown later.
    for (bool loads : {false, true}) {
        images->asked.clear();
        msg::QX8_ActivityQuestResponse r(0);
        r.set_Back_image(1000);
        Feed(r);
        EXPECT_EQ(images->asked, (std::vector<std::pair<int32_t, int32_t>>{{1000, 50}}));
        EXPECT_FALSE(Shown(T(), AnswerView::kBack)) << loads;
        // The argument is the reverse of loads: true makes the load fail.
        images->Deliver(!loads);
        Frames(1);
        EXPECT_EQ(Shown(T(), AnswerView::kBack), loads);
        EXPECT_EQ(static_cast<bool>(back->mainTexture()), loads);
    }
    // The loader is shared by the whole program, so the earlier one has to go back for the tests
    // that follow.
    QXLoader::Loader() = before;
}

TEST_F(QuizTest, AQuestionIsTypedOutOneCharacterAtATime) {
    view = Open<AnswerView>(AnswerView::SceneId);
    ASSERT_TRUE(view);
    // One byte per character, so size() below counts the characters typed so far.
    const std::string text(30, 'q');
    Feed(Questions({text}, 100), 1);
    const size_t first = Question().size();
    EXPECT_GE(first, 1u);
    EXPECT_LT(first, text.size());
    Frames(1);
    EXPECT_GT(Question().size(), first) << "one more after each wait";
    Frames(40);
    EXPECT_EQ(Question(), text);
}

TEST_F(QuizTest, AnAnswerLocksTheButtonsUntilItsJudgementThenTheNextQuestionFollows) {
    OpenQuiz();
    Answers()[1]->OnFunction();
    // Has to be checked before Sent(), which brings the judgement and with it the next question.
    EXPECT_TRUE(AllTappable(false));
    EXPECT_EQ(Ext::GetSpriteName(*Answers()[1]->RefData(), AnswerView::kAnswerIcon), "1001");
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), AnswerView::kAnswerKind);
    EXPECT_EQ(sent[0]->get_Id(), 1);
    EXPECT_EQ(sent[0]->get_Answer().value_or(""), "B.The Yellow river");
    EXPECT_EQ(Ext::GetText(T(), AnswerView::kAnswered), "1/3");
    EXPECT_EQ(Ext::GetText(T(), AnswerView::kScored), "1");
    EXPECT_EQ(Question(), "Which river runs past the capital?") << "the pause of element 202";
    // Forty frames are about 1.3 seconds, enough for the pause and for typing the next question.
    Frames(40);
    EXPECT_EQ(Question(), "How many gates has the old city wall?");
    EXPECT_TRUE(AllTappable(true));
    // A wrong answer counts as answered, not scored; the last one ends the quiz.
    Answers()[2]->OnFunction();
    Sent();
    Frames(40);
    // The tally runs 1/3 with 1 scored, 2/3 still with 1 after the wrong answer, then 3/3 with 2,
    // so this last answer is a right one.
    Answers()[2]->OnFunction();
    Sent();
    EXPECT_EQ(Ext::GetText(T(), AnswerView::kAnswered), "3/3");
    EXPECT_EQ(Ext::GetText(T(), AnswerView::kScored), "2");
    EXPECT_TRUE(Shown(T(), AnswerView::kAllDone));
    EXPECT_EQ(Question(), "");
    EXPECT_TRUE(Answers().empty());
    EXPECT_FALSE(view->fData);
}

TEST_F(QuizTest, AnswersWithoutALetterOrWithMoreDotsGoBackAsShown) {
    view = Open<AnswerView>(AnswerView::SceneId);
    ASSERT_TRUE(view);
    auto r = Questions({"Pick one"}, 100);
    (*r.get_QuestInfoList())[0]->set_AnswerList(std::make_shared<std::vector<std::string>>(
        std::vector<std::string>{"plain", "D.one.two", "E.[b]bold[/b]"}));
    Feed(r, 10);
    // An answer without a letter takes the letter of its position, so the first becomes "A.plain".
    // What goes back is the letter, a dot and the text as shown, so "D.one.two" returns as
    // "D.one".
    struct Case {
        size_t button;
        const char* letter;
        const char* shown;
        const char* sent;
    } cases[] = {{0, "A", "plain", "A.plain"},
                 {1, "D", "one", "D.one"},
                 {2, "E", "[b]bold[/b]", "E.[b]bold[/b]"}};
    for (const auto& c : cases) {
        auto b = Answers()[c.button];
        EXPECT_EQ(Ext::GetText(*b->RefData(), AnswerView::kAnswerLetter), c.letter);
        EXPECT_EQ(Ext::GetText(*b->RefData(), AnswerView::kAnswerText), c.shown)
            << "shown as written: the label reads no markup";
        b->OnFunction();
        auto sent = Taken();
        ASSERT_EQ(sent.size(), 1u) << c.sent;
        EXPECT_EQ(sent[0]->get_Answer().value_or(""), c.sent);
        // Kind 5 carries no judgement. It unlocks the buttons and leaves the question open, which
        // lets the next case tap another answer of the same question.
        msg::QX8_ActivityQuestResponse other(5);
        Feed(other);
        EXPECT_TRUE(AllTappable(true)) << "an answer without a judgement frees the buttons";
    }
}

TEST_F(QuizTest, AJudgementThatNeverComesFreesTheButtonsAfterTheTimeOut) {
    OpenQuiz();
    Answers()[0]->OnFunction();
    Taken();
    // Stops ten frames short of the time-out; the fifteen frames that follow end about five past
    // it.
    Frames(static_cast<int>(AnswerView::kAnswerTimeout * 30) - 10);
    EXPECT_TRUE(AllTappable(false));
    Frames(15);
    EXPECT_TRUE(AllTappable(true));
    EXPECT_EQ(Ext::GetSpriteName(*Answers()[0]->RefData(), AnswerView::kAnswerIcon), "1000");
    EXPECT_FALSE(view->AwaitingJudgement());
    // A judgement of a question the list lacks changes none but shows the open one again.
    msg::QX8_ActivityQuestResponse judged(1);
    // No question has id 99, so the counters must stay at 0/3.
    judged.set_QuestInfo(std::make_shared<msg::QuestInfo>(99, 1));
    Feed(judged, 40);
    EXPECT_EQ(Ext::GetText(T(), AnswerView::kAnswered), "0/3");
    EXPECT_EQ(Question(), "Which river runs past the capital?");
}

TEST_F(QuizTest, TheTimeRunsOutOnceAndALaterDurationOnlyResetsIt) {
    view = Open<AnswerView>(AnswerView::SceneId);
    ASSERT_TRUE(view);
    Feed(Questions({"First", "Second"}, 100), 1);
    msg::QX8_ActivityQuestResponse more(0);
    // Replaces the 100 seconds still running. The 100 frames below cover three seconds plus ten
    // frames, so the quiz can end in that time only if the new duration took hold.
    more.set_Duration(3);
    Feed(more, 1);
    EXPECT_TRUE(view->CountdownRunning());
    EXPECT_EQ(view->questInfos.size(), 2u) << "a duration alone keeps the questions";
    Frames(30 * 3 + 10);
    EXPECT_TRUE(Shown(T(), AnswerView::kTimeOver));
    EXPECT_EQ(Question(), "");
    EXPECT_TRUE(Answers().empty());
    EXPECT_FALSE(view->fData);
    more.set_Duration(50);
    Feed(more, 60);
    EXPECT_FALSE(view->CountdownRunning()) << "nothing starts it again";
    // The answer to a question sent just before the end shows no next question.
    msg::QX8_ActivityQuestResponse judged(1);
    // Question 2 is still open at this point, so without the end of the quiz this judgement would
    // bring it up.
    judged.set_QuestInfo(std::make_shared<msg::QuestInfo>(1, 1));
    Feed(judged, 40);
    EXPECT_EQ(Question(), "");
}

TEST_F(QuizTest, TheRankingIsAskedForEveryMinuteWithTheQuizType) {
    // The opening took some fifteen frames of the first minute.
    OpenQuiz();
    Taken();
    // These 1760 frames and the opening's fifteen or so stay just below the 1800 of a minute; the
    // next 50 pass it, so exactly one request is due.
    Frames(30 * 60 - 40);
    EXPECT_TRUE(Taken().empty());
    Frames(50);
    auto sent = Taken();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), AnswerView::kRankKind);
    EXPECT_EQ(sent[0]->get_Type_id(), 7);
    // One more full minute holds one more tick. The ranking request before it was never answered,
    // so the repetition does not wait for a reply.
    Frames(30 * 60);
    EXPECT_EQ(Taken().size(), 1u) << "one a minute, not one per ranking answer";
}

TEST_F(QuizTest, APlayerOutsideTheRankingHasNoOwnRow) {
    // Has to be set before the quiz opens, because the ranking that arrives then is matched
    // against this id. No row of it has 12345.
    QXUserInfo::GameUserId() = 12345;
    OpenQuiz();
    EXPECT_FALSE(Shown(T(), AnswerView::kSelf));
    EXPECT_FALSE(view->_self);
}

}  // namespace
}  // namespace qx::features::activity::test
