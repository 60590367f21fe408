// The election tab over the built content: the vote list (206) with its shares, the phases and
// the countdown, the vote tips, voting once and the own manifesto (92 kinds 8-10).
#include <memory>
#include <string>
#include <vector>

#include "features/social/country/CountryElection.h"
#include "features/social/tests/SocialFixture.h"
#include "framework/QXLoader.h"
#include "protocol/ClanRequest.h"
#include "ui/framework/QXUITrigger.h"
#include "ui/toolkit/utils/Utils.h"
#include "widgets/Controls.h"
#include "widgets/Label.h"
#include "widgets/Sprite.h"

namespace qx::features::social::test {
namespace {

using Ext = QXRefDataExtension;
using Tab = CountryElectionViewer;
using Row = CountryElectionPlayer;

// The name is built from the user id and the manifesto is the same for all; the tests tell
// candidates apart by id and votes.
std::shared_ptr<msg::ClanOfficerResponse> Candidate(int32_t user, int32_t votes) {
    auto o = std::make_shared<msg::ClanOfficerResponse>(0, "Minister", 0);
    o->set_User_id(user);
    o->set_User_name("C" + std::to_string(user));
    o->set_Vote_num(votes);
    o->set_Manifesto("Roads for all");
    return o;
}

// The pairs are user id and votes, in the order the rows are expected. By default the player
// counts as having voted, because the shares are hidden from one who has not.
msg::ClanVoteListResponse Votes(std::vector<std::pair<int32_t, int32_t>> candidates,
                                bool voted = true) {
    msg::ClanVoteListResponse r;
    auto list = std::make_shared<std::vector<std::shared_ptr<msg::ClanOfficerResponse>>>();
    for (const auto& [user, votes] : candidates) list->push_back(Candidate(user, votes));
    r.set_OfficerList(list);
    r.set_IsVote(voted);
    return r;
}

// The tab is loaded from its template alone, without the country screen around it, so the fixture
// keeps the reference and destroys the object itself.
class CountryElectionTest : public SocialFixture {
  protected:
    engine::Ref<Tab> tab;
    void SetUp() override {
        SocialFixture::SetUp();
        loader->Add(6080300, uitest::ContentTemplate(6080300));
        QXLoader::Load<engine::GameObject>(
            6080300, QXLResType::TemplateUIComponent,
            QXLoader::OnLoaded<engine::GameObject>([this](engine::Ref<engine::GameObject> o, bool) {
                // An empty object leaves the tab unset, and the assertion at the start of each
                // test reports it.
                if (o) tab = o->GetComponent<Tab>();
            }));
        ::qx::testing::StepUntil([&] { return static_cast<bool>(tab); }, 30, scenetest::kFrame);
        Frames(2);
        // Clears what the tab sent while loading; the tests below count requests exactly.
        feed::DropRequests();
    }
    void TearDown() override {
        // The tab has no screen that would remove it, so it is destroyed here, before the base
        // fixture ends.
        if (tab) engine::DestroyImmediate(engine::Ref<engine::Object>(&tab->gameObject()));
        SocialFixture::TearDown();
    }
    // Reads the shares of the active rows in row order. Rows left over from a longer list may
    // still be in playerList, so inactive ones are skipped.
    std::vector<std::string> Shares() {
        std::vector<std::string> out;
        for (const auto& r : tab->playerList)
            if (r && r->gameObject().activeSelf())
                out.push_back(Ext::GetText(*r->RefData(), Row::kShare));
        return out;
    }
};

TEST_F(CountryElectionTest, SharesAreWholePercentsOfAllVotes) {
    ASSERT_TRUE(tab);
    // Shares are cut down, not rounded: 2 of 3 votes are 66.6 percent and show "66%", so a list
    // may add up to 99. With no votes at all each share is "0%" and nothing is divided by zero.
    // The last case has fewer candidates than the one before, so the third row has to disappear.
    struct Case {
        std::vector<std::pair<int32_t, int32_t>> candidates;
        std::vector<std::string> shares;
    } cases[] = {
        {{{1, 0}, {2, 0}, {3, 0}}, {"0%", "0%", "0%"}},
        {{{1, 1}, {2, 1}, {3, 2}}, {"25%", "25%", "50%"}},
        {{{1, 1}, {2, 2}}, {"33%", "66%"}},
    };
    for (const auto& c : cases) {
        Parse(206, Votes(c.candidates));
        EXPECT_EQ(Shares(), c.shares);
    }
    // Without a vote of his own the player sees no shares, and his button is usable.
    Parse(206, Votes({{1, 4}, {2, 0}}, false));
    // The first row carries all 4 votes, so a share would have something to show if it were not
    // held back.
    auto t = tab->playerList[0]->RefData();
    EXPECT_FALSE(Ext::GetVisiable(*t, Row::kShare));
    EXPECT_EQ(t->GetEngineElement<QXUIEventTrigger>(Row::kVote, false)->State(),
              QXUITriggerState::Normal);
}

TEST_F(CountryElectionTest, AVoteGoesOnceAndOnlyTheCandidateEditsHisManifesto) {
    ASSERT_TRUE(tab);
    // The rows keep the order of the answer: the player with 1 vote is row 0, although candidate 7
    // has 2.
    Parse(206, Votes({{kOwnId, 1}, {7, 2}}, false));
    auto me = tab->playerList[0];
    auto other = tab->playerList[1];
    // Whether the manifesto can be edited depends on the row's user being the player, not on
    // whether he has voted.
    EXPECT_TRUE(me->RefData()->GetEngineElement<widgets::Input>(Row::kManifesto, false)->enabled());
    EXPECT_FALSE(
        other->RefData()->GetEngineElement<widgets::Input>(Row::kManifesto, false)->enabled());
    // The manifesto's Save shows on the player's own row only.
    auto save = [](const engine::Ref<Row>& row) {
        // The button is found by its path in the template. If it or its sprite is missing the
        // result is -1, which matches neither of the values expected below.
        auto button = row->transform().Find("Self/candidate-submit");
        auto sprite = button ? button->gameObject().GetComponent<widgets::Sprite>() : nullptr;
        return sprite ? sprite->finalAlpha() : -1.f;
    };
    EXPECT_EQ(save(me), 1.f);
    EXPECT_EQ(save(other), 0.f);
    other->OnVote();
    auto sent = SentOf<msg::ClanRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 9);
    // The clan id field carries the chosen candidate's user id here, not a country.
    EXPECT_EQ(sent[0]->get_Clan_id(), 7);
    // The next list says the player voted: no second vote.
    Parse(206, Votes({{kOwnId, 1}, {7, 3}}, true));
    // The row reference from before the second answer is used again, so the tab has to rebind its
    // rows instead of building new ones.
    other->OnVote();
    EXPECT_TRUE(SentOf<msg::ClanRequest>().empty());
    // Voting and the manifesto are independent: the player has voted by now and can still submit
    // his text.
    Ext::SetInputValue(*me->RefData(), Row::kManifesto, "Walls first");
    me->OnSubmit();
    sent = SentOf<msg::ClanRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 10);
    // For the manifesto the clan id field holds the player's own user id, and the text travels in
    // the notice field.
    EXPECT_EQ(sent[0]->get_Clan_id(), kOwnId);
    EXPECT_EQ(sent[0]->get_Notice().value_or(""), "Walls first");
}

TEST_F(CountryElectionTest, GainedVotesShowOneTipEachAFifthOfASecondApart) {
    ASSERT_TRUE(tab);
    // The first list only sets the starting count, so its 5 votes give no tips.
    Parse(206, Votes({{1, 5}}));
    auto row = tab->playerList[0];
    EXPECT_EQ(row->TipsShown(), 0);
    Parse(206, Votes({{1, 8}}));
    // The tips are the difference between two lists: 8 - 5 = 3 are waiting.
    EXPECT_EQ(row->tipNum, 3);
    // A tenth of a second is shorter than the gap of a fifth, so not even the first tip is due
    // yet.
    Frames(static_cast<int>(0.1f / scenetest::kFrame));
    EXPECT_EQ(row->TipsShown(), 0);
    // Three tips at a fifth of a second each need about 0.6 seconds, so one more second is ample.
    // Each tip shown lowers tipNum, which ends at 0.
    Frames(static_cast<int>(1.0f / scenetest::kFrame));
    EXPECT_EQ(row->TipsShown(), 3);
    EXPECT_EQ(row->tipNum, 0);
}

// The answers are parsed one after another on the same tab, so each phase also has to undo what
// the one before it set.
TEST_F(CountryElectionTest, ThePhaseDecidesTheTextsAndTheCountdownReloadsAtItsEnd) {
    ASSERT_TRUE(tab);
    auto t = tab->RefData();
    // Phase 3 without an end time: the vote has ended, no countdown.
    msg::ClanVoteListResponse ended;
    ended.set_State(3);
    Parse(206, ended);
    EXPECT_EQ(Ext::GetText(*t, Tab::kCountdown), ConstDict::Instance().Get(6102));
    // No end time was set, so the repeating tick must not be running; otherwise it would reach an
    // end that does not exist and reload.
    EXPECT_FALSE(tab->IsInvoking(Tab::kTick));
    // A countdown of 1: the one-second text at once, then the end and a reload.
    msg::ClanVoteListResponse last;
    last.set_State(3);
    last.set_VoteEndTime(1);
    Parse(206, last);
    // This is read before a frame has passed: the text has to come from the answer itself and not
    // from the first tick.
    EXPECT_EQ(Ext::GetText(*t, Tab::kCountdown), Utils::GetTimeResidue(1, false));
    // Dropped just before time moves on, so the one request found below is the reload at the end
    // of the countdown.
    feed::DropRequests();
    // 1.2 seconds cover the countdown of one second but leave no room for a second one, so exactly
    // one reload is expected.
    Frames(static_cast<int>(1.2f / scenetest::kFrame));
    EXPECT_EQ(Ext::GetText(*t, Tab::kCountdown), ConstDict::Instance().Get(6102));
    auto sent = SentOf<msg::ClanRequest>();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->get_ReqType(), 8);
    // Phases 1 and 4 show the king's text on one line; phase 1 sets the big font at y 0.
    struct Case {
        int8_t state;
        int font;
        bool atTop;
    } cases[] = {{1, 40, false}, {2, 25, true}, {4, 25, true}};
    // The label's place is taken before phase 1 moves it to y 0. Phase 2 comes next in the cases
    // and has to bring it back to this place.
    const auto place = t->GetEngineElementSceneObject(Tab::kKingTime)->transform().localPosition();
    for (const auto& c : cases) {
        msg::ClanVoteListResponse r;
        r.set_State(c.state);
        // The spaces and breaks are there on purpose: the ends are trimmed and the inner line
        // break is removed without a space in its stead, which gives "King Annreigns".
        r.set_KingTimeText("  King Ann\nreigns\n ");
        Parse(206, r);
        auto go = t->GetEngineElementSceneObject(Tab::kKingTime);
        EXPECT_EQ(go->GetComponent<widgets::Label>()->fontSize(), c.font) << int(c.state);
        EXPECT_EQ(go->transform().localPosition().y, c.atTop ? place.y : 0.f);
        // Phase 2 is the one case here that hides the king's text.
        EXPECT_EQ(Ext::GetVisiable(*t, Tab::kKingText), c.state != 2);
    }
    EXPECT_EQ(Ext::GetText(*t, Tab::kKingText), "King Annreigns");
}

}  // namespace
}  // namespace qx::features::social::test
