/*
 * Drives the expedition screen with routed answers and checks its stage faces, award buttons,
 * rankings and requests. The fixture opens the view with a recording formation opener and counts
 * the hints raised, so refused presses can be told from accepted ones. Chapter answers lay the
 * stages out at once, while a fight answer waits until the screen is back and then plays in timed
 * steps. The tests therefore step a chosen number of frames between checks, and read the requests
 * after each action because reading also removes them.
 */
#include <string>
#include <vector>

#include "features/campaign/challenges/Expedition.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "framework/QXServices.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/HeapAward.h"
#include "protocol/MagicCaveRanking.h"
#include "protocol/QX8_ExpeditionRequset.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/QXUITrigger.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using Base = QXRefDataBaseExtension;
constexpr int16_t kExpeditionAnswer = 495;

class FakeOpener : public IFormationPanelOpener {
  public:
    std::vector<FormationPanelSetup> opened;
    void Open(FormationPanelSetup setup) override { opened.push_back(std::move(setup)); }
    int64_t LastFightPower() const override { return 0; }
};

// State 1 means passed and 0 not passed. Whether an unpassed stage shows as current or locked
// isn't stored here: it follows from the answer's current id, so with 302 current, stage 303 in
// state 0 is locked.
ExpeditionStagePtr Stage(int32_t id, int8_t state) {
    auto s = std::make_shared<msg::QX8_ExpeditionDungeonPassItem>(id);
    s->set_DungeonName("Stage " + std::to_string(id));
    s->set_State(state);
    s->set_DungeonFightPowerTip(std::string("Power 900"));
    return s;
}

// A count above zero is what readies the award buttons in these tests: 0 of 3 greys the button, 1
// of 3 and 2 of 3 enable it.
HeapPtr Heap(int32_t num, int32_t max) {
    auto h = std::make_shared<msg::HeapAward>();
    h->set_Num(num);
    h->set_MaxNum(max);
    auto a = std::make_shared<msg::QX8_ResourceResponse>();
    a->set_Resource(std::string("Horse"));
    a->set_Num(1);
    h->set_Award(a);
    return h;
}

// The layer falls as the rank grows, so rank 1 has layer "9" and rank 2 has "8".
RankingPtr Rank(int32_t rank, int32_t user, const char* name) {
    auto r = std::make_shared<msg::MagicCaveRanking>();
    r->set_Ranking_id(rank);
    r->set_User_id(user);
    r->set_User_name(std::string(name));
    r->set_Layer_num(std::to_string(10 - rank));
    return r;
}

// Kind 0 brings a whole chapter and kind 1 a fight result. A current id of -1 means that no stage
// is left, which leads to the final face.
msg::QX8_ExpeditionAllReponse Answer(int8_t kind, int32_t current,
                                     std::vector<ExpeditionStagePtr> stages,
                                     std::vector<HeapPtr> heaps = {},
                                     std::vector<RankingPtr> ranks = {}) {
    msg::QX8_ExpeditionAllReponse r(kind);
    r.set_CurrentDungeonId(current);
    r.set_DungeonChapter(std::string("Chapter of the Plains"));
    r.set_FightTip(std::string("Fights left: 3"));
    // Empty arguments leave their lists unset, so an answer holds only what the test names.
    if (!stages.empty())
        r.set_DungeonPassItems(
            std::make_shared<std::vector<ExpeditionStagePtr>>(std::move(stages)));
    if (!heaps.empty())
        r.set_AccumulativeAwards(std::make_shared<std::vector<HeapPtr>>(std::move(heaps)));
    if (!ranks.empty())
        r.set_WuHuanRankingList(std::make_shared<std::vector<RankingPtr>>(std::move(ranks)));
    return r;
}

// Gives kind and stage id for each expedition request since the last call; {0, 0} asks for the
// chapter and {1, 302} sends a fight against stage 302.
std::vector<std::vector<int32_t>> ExpeditionRequests() {
    std::vector<std::vector<int32_t>> out;
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::QX8_ExpeditionRequset>(rw->request))
            out.push_back({r->get_ReqType(), r->get_DungeonId()});
    return out;
}

class ExpeditionTest : public CampaignFixture {
  protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        for (int32_t id : {ExpeditionWuHuanView::SceneId, 100010000})
            loader->Add(id, uitest::ContentTemplate(id));
        opener_ = std::make_shared<FakeOpener>();
        QXServices::Instance().Regist<IFormationPanelOpener>(opener_);
        // The handler is kept in a member because the same one is needed to unregister it. It
        // captures this, so it must not stay registered beyond the fixture's life.
        hints_ = GameEventHandler([this](const InputPtr&) -> OutPtr {
            ++hintCount_;
            return nullptr;
        });
        GameEventManager::Instance().Register(GameEventConst::ADD_HINT, hints_, false);
        feed::DropRequests();
        view_ = Open<ExpeditionWuHuanView>(ExpeditionWuHuanView::SceneId);
        ASSERT_TRUE(view_);
    }
    void TearDown() override {
        // Comes off before the base class tears down, so that nothing raised during that work can
        // still reach the counter.
        GameEventManager::Instance().UnRegister(GameEventConst::ADD_HINT, hints_);
        CampaignFixture::TearDown();
    }
    IQXRefData& Table() { return *view_->RefData(); }
    // An id without a trigger reads as Normal, the same as a button that is ready.
    QXUITriggerState Button(int32_t id) {
        auto t = Table().ProbeEngineElement<QXUIEventTrigger>(id);
        return t ? t->State() : QXUITriggerState::Normal;
    }
    bool Shown(const Ref<ExpeditionWuHuanDungeonItem>& item, int32_t id) {
        return Base::GetVisiable(*item->RefData(), id);
    }
    std::shared_ptr<FakeOpener> opener_;
    GameEventHandler hints_;
    int hintCount_ = 0;
    Ref<ExpeditionWuHuanView> view_;
};

TEST_F(ExpeditionTest, TheChapterLaysOutItsStagesAndTheFinalFaceShowsNone) {
    // The chapter request comes with whatever opens the screen.
    EXPECT_TRUE(ExpeditionRequests().empty());
    Route(kExpeditionAnswer,
          Answer(0, 302, {Stage(301, 1), Stage(302, 0), Stage(303, 0)}, {Heap(0, 3), Heap(0, 5)},
                 {Rank(1, 777, "Rider"), Rank(2, 90001, "Me")}));
    Frames(10);
    ASSERT_EQ(view_->passItems.size(), 3u);
    const auto& s = view_->passItems;
    EXPECT_TRUE(Shown(s[0], ExpeditionWuHuanDungeonItem::kPassed));
    EXPECT_FALSE(Shown(s[0], ExpeditionWuHuanDungeonItem::kLocked));
    EXPECT_TRUE(Shown(s[1], ExpeditionWuHuanDungeonItem::kCurrent));
    EXPECT_TRUE(Shown(s[2], ExpeditionWuHuanDungeonItem::kLocked));
    EXPECT_FALSE(Shown(s[2], ExpeditionWuHuanDungeonItem::kCurrent));
    EXPECT_EQ(Ext::GetText(Table(), ExpeditionWuHuanView::kChapter), "Chapter of the Plains");
    EXPECT_EQ(Button(ExpeditionWuHuanView::kAwardButton), QXUITriggerState::ShowButDisable);
    EXPECT_EQ(view_->rankingList.size(), 2u);
    // The player's own line is filled from the ranking row whose user is the player, here the
    // second one, and not from the leader's row.
    auto own = Table().ProbeEngineElement<GrottoChallengeItem>(ExpeditionWuHuanView::kOwnRank);
    ASSERT_TRUE(own);
    EXPECT_EQ(Ext::GetText(*own->RefData(), GrottoChallengeItem::kName), "Me");

    Route(kExpeditionAnswer, Answer(0, -1, {}, {Heap(2, 3)}));
    Frames(5);
    EXPECT_TRUE(Base::GetVisiable(Table(), ExpeditionWuHuanView::kCleared));
    EXPECT_FALSE(Base::GetVisiable(Table(), ExpeditionWuHuanView::kStages));
    EXPECT_EQ(Button(ExpeditionWuHuanView::kFinalButton), QXUITriggerState::Normal);
}

// A current stage the chapter does not list asks for the chapter once; the same answer again
// asks nothing more, and a sound answer in between lets the next one ask again.
TEST_F(ExpeditionTest, AChapterLackingItsCurrentStageIsAskedForOnceInARow) {
    const std::vector<int32_t> askChapter{0, 0};
    struct Step {
        int32_t current;
        size_t asks;
    };
    for (const Step& step :
         {Step{309, 1}, Step{309, 0}, Step{309, 0}, Step{302, 0}, Step{309, 1}}) {
        Route(kExpeditionAnswer, Answer(0, step.current, {Stage(301, 1), Stage(302, 0)}));
        Frames(3);
        // Taking the requests in every step makes the count belong to that step alone. The fourth
        // step names a listed stage, which is what lets the fifth ask again.
        const auto sent = ExpeditionRequests();
        EXPECT_EQ(sent.size(), step.asks) << "current stage " << step.current;
        for (const auto& r : sent) EXPECT_EQ(r, askChapter);
    }
}

TEST_F(ExpeditionTest, OnlyTheCurrentStageFightsAndItsAnswerShowsWhenTheScreenReturns) {
    Route(kExpeditionAnswer,
          Answer(0, 302, {Stage(301, 1), Stage(302, 0), Stage(303, 0)}, {Heap(0, 3)}));
    Frames(10);
    // A copy, so the checks after the screen's return still look at the items that were on it
    // before.
    const auto s = view_->passItems;
    // The passed and the locked stage each answer the press with a hint, which makes two; neither
    // may reach the opener.
    s[0]->OnFunction(100);
    s[2]->OnFunction(100);
    EXPECT_EQ(hintCount_, 2);
    EXPECT_TRUE(opener_->opened.empty());
    s[1]->OnFunction(100);
    ASSERT_EQ(opener_->opened.size(), 1u);
    EXPECT_EQ(opener_->opened[0].embattleType, 8);
    opener_->opened[0].onSend();
    EXPECT_EQ(ExpeditionRequests(), (std::vector<std::vector<int32_t>>{{1, 302}}));

    // Stage 302 is passed, 303 becomes current and the heap grows from 0 to 1, but none of it may
    // show while the screen is under the fight.
    Route(kExpeditionAnswer, Answer(1, 303, {Stage(302, 1)}, {Heap(1, 3)}));
    Frames(5);
    EXPECT_FALSE(Shown(s[1], ExpeditionWuHuanDungeonItem::kPassed));
    Stack().ClearAllScene(0, false);
    Frames(3);
    Open<ExpeditionWuHuanView>(ExpeditionWuHuanView::SceneId);
    Frames(12);  // 0.25 s: the stage passes
    EXPECT_TRUE(Shown(s[1], ExpeditionWuHuanDungeonItem::kPassed));
    // The stage already shows as passed while it still holds the current mark, because the mark
    // moves only in the later step.
    EXPECT_TRUE(Shown(s[1], ExpeditionWuHuanDungeonItem::kCurrent));
    Frames(20);  // 0.55 s more: the grown award flies, the current mark moves on
    EXPECT_EQ(view_->flights, 1);
    EXPECT_TRUE(Shown(s[2], ExpeditionWuHuanDungeonItem::kCurrent));
    EXPECT_FALSE(Shown(s[2], ExpeditionWuHuanDungeonItem::kLocked));
    EXPECT_EQ(Button(ExpeditionWuHuanView::kAwardButton), QXUITriggerState::Normal);
    // The pending move is cleared once it has been played, and no chapter request was needed since
    // 303 was already laid out.
    EXPECT_EQ(view_->nextPassItemId, ExpeditionWuHuanView::kNoStage);
    EXPECT_TRUE(ExpeditionRequests().empty());

    // A current stage beyond the shown ones reloads the chapter.
    view_->CurrentItem(304);
    EXPECT_EQ(ExpeditionRequests(), (std::vector<std::vector<int32_t>>{{0, 0}}));
}

}  // namespace
}  // namespace qx::features::campaign::test
