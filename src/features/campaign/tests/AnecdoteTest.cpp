/*
 * Drives the anecdote screens from the network side: a scene is opened, a built answer is routed
 * to it, frames are run, taps are made through OnFunction, and then texts, visibility and outgoing
 * requests are compared. Two parallel flows are covered, the chimen one and the medal one, which
 * use the same chapter and checkpoint records but their own messages and views. Scenes, dialogs,
 * services and the request feed are reached through shared managers, so set-up clears old requests
 * and registers a new opener, and dialog monitors are removed after use. Frames have to run
 * between an answer or tap and the checks that depend on it.
 */
#include <any>
#include <string>
#include <vector>

#include "features/campaign/challenges/Anecdote.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "framework/QXServices.h"
#include "protocol/QX8_ChimenRequest.h"
#include "protocol/QX8_MedalRequest.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXRefDataExtension.h"
#include "widgets/Sprite.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
using Base = QXRefDataBaseExtension;
// These are the codes that answers are routed under; the requests carry other codes, 212 for
// chimen and 230 for medal.
constexpr int16_t kChimenAnswer = 497, kMedalAnswer = 498;

// Records the formation set-up instead of opening a panel, so a test can inspect it and call its
// onSend by hand.
class FakeOpener : public IFormationPanelOpener {
  public:
    std::vector<FormationPanelSetup> opened;
    void Open(FormationPanelSetup setup) override { opened.push_back(std::move(setup)); }
    int64_t LastFightPower() const override { return 0; }
};

ChapterPtr Chapter(int32_t id, int8_t state, int32_t progress = 0, int32_t max = 0) {
    auto c = std::make_shared<msg::ChimenInfo>();
    c->set_ChimenId(id);
    c->set_Name("Chapter " + std::to_string(id));
    // The offset makes the elite run's id differ from the chapter's own: chapter 2 gets 502, so a
    // request shows which of the two a button sent.
    c->set_Elite_id(id + 500);
    c->set_State(state);
    c->set_Elite_progress(progress);
    c->set_Elite_max_progress(max);
    c->set_Desc(std::string("A tale"));
    c->set_UnlockDesc(std::string(""));
    return c;
}

// In these tests state 2 stands for a passed stage, 1 for the open one and 0 for a locked one. The
// chapter id is fixed at 7, so a test that fights a stage has to open chapter 7 for the request to
// agree.
CheckpointPtr Checkpoint(int32_t id, int8_t state,
                         const std::vector<std::pair<int32_t, std::string>>& g = {}) {
    auto c = std::make_shared<msg::ChimenCheckpointInfo>();
    c->set_Id(id);
    c->set_ChimenId(7);
    c->set_State(state);
    c->set_EventDesc("Event " + std::to_string(id));
    c->set_ConditionDesc(std::string("Bring cavalry"));
    c->set_ConditionStr(std::string(""));
    // Without generals the map stays unset instead of being sent as an empty map.
    if (!g.empty()) {
        auto m = std::make_shared<OrderedMap<int32_t, std::string>>();
        for (const auto& [k, v] : g) (*m)[k] = v;
        c->set_GeneralMap(m);
    }
    return c;
}

// Serves both response types, which share these setters. The tests use kind 0 for a chapter list,
// 1 for a stage list and 4 for the result of a fight.
template <class R>
R Answer(int8_t kind, std::vector<ChapterPtr> chapters, std::vector<CheckpointPtr> stages = {}) {
    R r(kind);
    r.set_SweepNum(4);
    // An empty argument leaves its list unset, so a stage answer carries no chapter list at all.
    if (!chapters.empty())
        r.set_ChimenInfoList(std::make_shared<std::vector<ChapterPtr>>(std::move(chapters)));
    if (!stages.empty())
        r.set_ChimenCheckpointInfoList(
            std::make_shared<std::vector<CheckpointPtr>>(std::move(stages)));
    return r;
}

// Each request as its code, kind, chapter and id.
std::vector<std::vector<int32_t>> ChimenRequests() {
    std::vector<std::vector<int32_t>> out;
    // Taking the requests also empties the feed, so each call reports only what was sent since the
    // previous one. Requests of other types are taken too and dropped without a trace in the
    // result.
    for (const auto& rw : feed::TakeRequests()) {
        // The code 212 is a label for the request's type, not a value read from it; 230 below
        // works the same way.
        if (auto r = std::dynamic_pointer_cast<msg::QX8_ChimenRequest>(rw->request))
            out.push_back({212, r->get_ReqType(), r->get_ChimenId(), r->get_Id()});
        if (auto r = std::dynamic_pointer_cast<msg::QX8_MedalRequest>(rw->request))
            out.push_back({230, r->get_ReqType(), r->get_ChimenId(), r->get_Id()});
    }
    return out;
}

// The animation tips asked for, with their texts.
class TipWatch : public IDialogMonitor {
  public:
    std::vector<std::string> tips;
    void OnAppendDialog(const QXDialogItem& item) override {
        if (item.componentId != DialogMgr::AnimationTipComponentId) return;
        // The pointer form of any_cast gives null instead of throwing when the value isn't a
        // string. Such a tip is recorded as an empty text, so it still counts in the comparison.
        const auto* text =
            item.extra.empty() ? nullptr : std::any_cast<std::string>(&item.extra[0]);
        tips.push_back(text ? *text : std::string());
    }
};

TEST(AnecdoteRulesTest, StageScreensByPlaceAndFormationsByCode) {
    // The expected screens step by ten for each place: place 5 gives 6811101 + 4 * 10 = 6811141.
    // Places 0 and 10 lie outside 1 to 9 and fall back to the first screen.
    for (const auto& [level, screen] : std::vector<std::pair<int32_t, int32_t>>{
             {0, 6811101}, {1, 6811101}, {2, 6811111}, {5, 6811141}, {9, 6811181}, {10, 6811101}})
        EXPECT_EQ(AnecdoteStageScreen(level), screen) << level;
    // The same 9 and 44 come back below as the embattleType of the two flows' fights; an unknown
    // code gives 0.
    EXPECT_EQ(AnecdoteFormation(212), 9);
    EXPECT_EQ(AnecdoteFormation(230), 44);
    EXPECT_EQ(AnecdoteFormation(7), 0);
}

class AnecdoteTest : public CampaignFixture {
  protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        for (int32_t id :
             {AnecdoteView::SceneId, AnecdoteView1::SceneId, AnecdotecustomsPassView1::SceneId,
              AnecdotecustomsPassConditionPanel::TemplateId})
            loader->Add(id, uitest::ContentTemplate(id));
        // All nine stage screens share the content of the first, so a chapter in any of these
        // places finds a screen to load.
        for (int32_t level = 1; level <= 9; ++level)
            loader->Add(AnecdoteStageScreen(level), uitest::ContentTemplate(6811101));
        opener_ = std::make_shared<FakeOpener>();
        // A fresh opener for each test means its record starts empty; the fixture keeps its own
        // pointer to read that record.
        QXServices::Instance().Regist<IFormationPanelOpener>(opener_);
        // Drops whatever set-up has sent, so the first ChimenRequests of a test reports only that
        // test's requests.
        feed::DropRequests();
    }
    std::shared_ptr<FakeOpener> opener_;
};

TEST_F(AnecdoteTest, TheListNumbersItsChaptersShowsTheEliteProgressAndTheDrops) {
    auto view = Open<AnecdoteView>(AnecdoteView::SceneId);
    ASSERT_TRUE(view);
    // Opening the list must send no request of its own; its data arrives through Route.
    EXPECT_TRUE(ChimenRequests().empty());
    std::vector<ChapterPtr> chapters;
    for (int32_t id = 1; id <= 10; ++id) chapters.push_back(Chapter(id, 1));
    // Chapters 2 and 3 are replaced by state 2 with 3 of 5 and 5 of 5, which gives one elite run
    // in progress and one complete beside eight ordinary chapters.
    chapters[1] = Chapter(2, 2, 3, 5);
    chapters[2] = Chapter(3, 2, 5, 5);
    auto a = Answer<msg::QX8_ChimenResponse>(0, chapters);
    auto drops = std::make_shared<OrderedMap<int8_t, int32_t>>();
    (*drops)[1] = 11;
    (*drops)[2] = 12;
    (*drops)[3] = 13;
    a.set_DropResourceMap(drops);
    Route(kChimenAnswer, a);
    Frames(5);
    ASSERT_EQ(view->items.size(), 10u);
    // LevelId counts places from one, so the item at index 9 has 10.
    EXPECT_EQ(view->items[9]->LevelId, 10);
    EXPECT_EQ(view->dropItems.size(), 3u);
    // The 4 is the sweep number that Answer puts into every response.
    EXPECT_EQ(Ext::GetText(*view->RefData(), AnecdoteView::kSweep),
              ConstDict::Instance().Get(6169) + ":  4");
    auto waiting = view->items[1]->RefData();
    for (int32_t id :
         {AnecdoteItem::kElite, AnecdoteItem::kEliteWaiting, AnecdoteItem::kEliteProgress})
        EXPECT_TRUE(Base::GetVisiable(*waiting, id)) << id;
    EXPECT_FALSE(Base::GetVisiable(*waiting, AnecdoteItem::kEliteDone));
    EXPECT_FALSE(Base::GetVisiable(*waiting, AnecdoteItem::kEnter));
    EXPECT_FALSE(Base::GetVisiable(*waiting, AnecdoteItem::kUnlock));
    EXPECT_EQ(Ext::GetText(*waiting, AnecdoteItem::kEliteProgress), "Elite 3/5");
    // The elite button stands at x 80 while the progress text shows and at x 0 once 5 of 5 has
    // hidden that text.
    EXPECT_FLOAT_EQ(Base::GetPosition(*waiting, AnecdoteItem::kElite).x, 80);
    auto done = view->items[2]->RefData();
    EXPECT_TRUE(Base::GetVisiable(*done, AnecdoteItem::kEliteDone));
    EXPECT_FALSE(Base::GetVisiable(*done, AnecdoteItem::kEliteProgress));
    EXPECT_FLOAT_EQ(Base::GetPosition(*done, AnecdoteItem::kElite).x, 0);

    // The elite button asks for the chapter's elite run on the stage screen of its place.
    view->items[1]->OnFunction(3);
    Frames(10);
    // Kind 1 is sent with the elite id 2 + 500 = 502 in the chapter field, and the stage id stays
    // 0.
    EXPECT_EQ(ChimenRequests(), (std::vector<std::vector<int32_t>>{{212, 1, 502, 0}}));
    // Chapter 2 is in the second place, hence the second stage screen.
    EXPECT_EQ(view->Type, 6811111);
}

TEST_F(AnecdoteTest, TheStagePathShowsEightStagesAndTheOpenOneFightsThroughItsPanel) {
    auto list = Open<AnecdoteView>(AnecdoteView::SceneId);
    Route(kChimenAnswer, Answer<msg::QX8_ChimenResponse>(0, {Chapter(7, 1)}));
    Frames(5);
    list->items[0]->OnFunction(1);
    Frames(10);
    EXPECT_EQ(ChimenRequests(), (std::vector<std::vector<int32_t>>{{212, 1, 7, 0}}));
    std::vector<CheckpointPtr> stages;
    // Stages 1 and 2 start as passed and the rest as locked; the next line then turns stage 2 into
    // the open one with two generals.
    for (int32_t id = 1; id <= 10; ++id) stages.push_back(Checkpoint(id, id < 3 ? 2 : 0));
    // The ampersand has to reach the portrait's text unchanged, which is checked below.
    stages[1] = Checkpoint(2, 1, {{310001, "Ash & Oak"}, {310004, "Birch"}});
    Route(kChimenAnswer, Answer<msg::QX8_ChimenResponse>(1, {}, stages));
    Frames(3);
    auto screen = SceneMgr::Instance().Get<AnecdotecustomsPassView>(6811101);
    ASSERT_TRUE(screen);
    // Ten stages were sent, but the path has room for eight.
    ASSERT_EQ(screen->items.size(), 8u);
    auto table = screen->RefData();
    EXPECT_EQ(Ext::GetText(*table, AnecdotecustomsPassView::kTitle), "Chapter 7");
    for (int32_t id = 11; id <= 17; ++id) EXPECT_TRUE(Base::GetVisiable(*table, id)) << id;
    // A locked stage takes no taps; the open one opens its panel.
    screen->items[2]->OnFunction();
    Frames(5);
    EXPECT_FALSE(screen->panel);
    screen->items[1]->OnFunction();
    Frames(10);
    ASSERT_TRUE(screen->panel);
    ASSERT_EQ(screen->panel->portraits.size(), 2u);
    EXPECT_EQ(Ext::GetText(*screen->panel->portraits[0]->RefData(), 2), "Ash & Oak");
    screen->panel->OnFunction();
    // The tap only hands a set-up to the opener. The fight request goes out when onSend runs,
    // which the test calls in place of the player.
    ASSERT_EQ(opener_->opened.size(), 1u);
    EXPECT_EQ(opener_->opened[0].embattleType, 9);
    opener_->opened[0].onSend();
    // Kind 4 for chapter 7 and stage 2. The earlier kind 1 request is absent because the previous
    // check already took it.
    EXPECT_EQ(ChimenRequests(), (std::vector<std::vector<int32_t>>{{212, 4, 7, 2}}));
}

TEST_F(AnecdoteTest, TheMedalStageShowsTheCurrentOneItsGeneralsAndTheEndAfterTheLastFight) {
    auto list = Open<AnecdoteView1>(AnecdoteView1::SceneId);
    ASSERT_TRUE(list);
    Route(kMedalAnswer, Answer<msg::QX8_MedalResponse>(0, {Chapter(7, 1), Chapter(8, 2, 3, 5)}));
    Frames(5);
    ASSERT_EQ(list->items.size(), 2u);
    // The medal list writes the bare numbers, where the other list puts the word Elite before
    // them.
    EXPECT_EQ(Ext::GetText(*list->items[1]->RefData(), AnecdoteItem::kEliteProgress), "3/5");
    // The medal line opens with the word the gear's refine title ends with; here it heads the
    // chapter's text, so it reads capitalised.
    EXPECT_EQ(Ext::GetText(*list->items[0]->RefData(), AnecdoteItem::kDesc), " Refining  A tale");
    list->items[0]->OnFunction(1);
    Frames(10);
    EXPECT_EQ(ChimenRequests(), (std::vector<std::vector<int32_t>>{{230, 1, 7, 0}}));
    std::vector<std::pair<int32_t, std::string>> six;
    for (int32_t k = 1; k <= 6; ++k) six.push_back({310000 + k, "General " + std::to_string(k)});
    Route(kMedalAnswer, Answer<msg::QX8_MedalResponse>(
                            1, {}, {Checkpoint(1, 2), Checkpoint(2, 2), Checkpoint(3, 1, six)}));
    Frames(15);
    auto stage = SceneMgr::Instance().Get<AnecdotecustomsPassView1>(6811201);
    ASSERT_TRUE(stage);
    auto table = stage->RefData();
    EXPECT_EQ(stage->Title(), "Chapter 7");
    ASSERT_EQ(stage->checkpointInfos.size(), 3u);
    // The index counts from zero: the third checkpoint is the one in state 1.
    ASSERT_EQ(stage->currentIndex, 2);
    // Mark 30 + i belongs to the current stage and 40 + i to a passed one. With index 2 that means
    // 32 shows, 30 does not, and 40 and 41 show for the two stages before it.
    EXPECT_TRUE(Base::GetVisiable(*table, 32));
    EXPECT_FALSE(Base::GetVisiable(*table, 30));
    EXPECT_TRUE(Base::GetVisiable(*table, 40));
    EXPECT_TRUE(Base::GetVisiable(*table, 41));
    // Anchor 1002 goes with the current index 2; the row of generals takes its y, less 70.
    const auto anchor = Base::GetPosition(*table, 1002);
    EXPECT_FLOAT_EQ(Base::GetPosition(*table, AnecdotecustomsPassView1::kGroup).y, anchor.y - 70);
    // Reads the general placed under element k, which is that element's first child. The child
    // must exist by then, so the frames above have to run first.
    auto node = [&](int32_t k) {
        return table->GetEngineElementTransform(k)
            ->GetChild(0)
            ->gameObject()
            .GetComponent<QXRefData>();
    };
    EXPECT_EQ(Ext::GetText(*node(5), 2), "General 5");
    // All six generals have a node, but element 2 shows on the fifth and is hidden on the sixth.
    EXPECT_TRUE(Base::GetVisiable(*node(5), 2));
    EXPECT_FALSE(Base::GetVisiable(*node(6), 2));

    stage->OnFunction(100);
    ASSERT_EQ(opener_->opened.size(), 1u);
    EXPECT_EQ(opener_->opened[0].embattleType, 44);
    // The last stage won: the end shows when the screen returns.
    Route(kMedalAnswer, Answer<msg::QX8_MedalResponse>(4, {}, {Checkpoint(3, 2)}));
    // Registered before the screen is reopened, because a monitor hears only what is appended
    // while it is registered. It is removed again afterwards so that it hears no later dialogs.
    auto watch = std::make_shared<TipWatch>();
    DialogMgr::Instance().Regist(watch);
    Stack().ClearAllScene(0, false);
    Frames(3);
    Open<AnecdotecustomsPassView1>(AnecdotecustomsPassView1::SceneId);
    Frames(5);
    DialogMgr::Instance().Unregist(watch);
    EXPECT_EQ(watch->tips, (std::vector<std::string>{ConstDict::Instance().Get(6171)}));
    // table and stage were fetched before the scenes were cleared, so these checks rely on the
    // reopened screen being the same instance. Mark 47 shows at the end although this chapter had
    // only three stages.
    EXPECT_FALSE(Base::GetVisiable(*table, 37));
    EXPECT_TRUE(Base::GetVisiable(*table, 47));
    EXPECT_FALSE(stage->current);
    // The cleared stage is no longer offered as a fight.
    stage->OnFunction(100);
    // The one entry is the fight opened earlier; the second tap must add none.
    EXPECT_EQ(opener_->opened.size(), 1u);
}

// The generals' row under the first and last of eight stages keeps its outer generals on a
// 1280-wide stage; under a middle stage it stands right below that stage.
TEST_F(AnecdoteTest, TheMedalGeneralsStayOnTheStageUnderEveryCurrentStage) {
    // Half of the 1280-wide stage, with x measured from its centre, and half the width assumed for
    // a general's card.
    constexpr float kHalfStage = 640, kHalfCard = 45;
    // First, middle and last of eight stages: the two ends are where a centred row could run over
    // the edge.
    for (const int32_t current : {0, 3, 7}) {
        SCOPED_TRACE(current);
        // Clears the scenes left by the previous round so that each round opens its own.
        Stack().ClearAllScene(0, false);
        Frames(3);
        auto list = Open<AnecdoteView1>(AnecdoteView1::SceneId);
        ASSERT_TRUE(list);
        Route(kMedalAnswer, Answer<msg::QX8_MedalResponse>(0, {Chapter(7, 1)}));
        Frames(5);
        ASSERT_FALSE(list->items.empty());
        list->items[0]->OnFunction(1);
        Frames(10);
        std::vector<std::pair<int32_t, std::string>> six;
        for (int32_t k = 1; k <= 6; ++k)
            six.push_back({310000 + k, "General " + std::to_string(k)});
        std::vector<CheckpointPtr> stages;
        // Builds passed stages before the current one and locked ones after it; for current 3 the
        // states are 2, 2, 2, 1, 0, 0, 0, 0. Only the current stage gets generals.
        for (int32_t i = 0; i < 8; ++i)
            stages.push_back(i == current ? Checkpoint(i + 1, 1, six)
                                          : Checkpoint(i + 1, i < current ? 2 : 0));
        Route(kMedalAnswer, Answer<msg::QX8_MedalResponse>(1, {}, stages));
        Frames(15);
        auto stage = SceneMgr::Instance().Get<AnecdotecustomsPassView1>(6811201);
        ASSERT_TRUE(stage);
        auto table = stage->RefData();
        const float row = Base::GetPosition(*table, AnecdotecustomsPassView1::kGroup).x;
        for (int32_t node = 1; node <= 6; ++node) {
            // A node's position is relative to the row, so the two are added. A card centred at
            // 595 just fits, since 595 + 45 = 640; at 600 it would reach 645 and fail.
            const float x = row + table->GetEngineElementTransform(node)->localPosition().x;
            EXPECT_GE(x - kHalfCard, -kHalfStage) << "node " << node;
            EXPECT_LE(x + kHalfCard, kHalfStage) << "node " << node;
        }
        // Only the middle stage is held to its anchor's exact x; at the ends the row may have to
        // shift to stay on the stage.
        if (current == 3) {
            EXPECT_FLOAT_EQ(row,
                            Base::GetPosition(*table, AnecdotecustomsPassView1::kAnchor + 3).x);
        }
    }
}

TEST_F(AnecdoteTest, TheStagePathLocksStagesFollowsTheFightAndEndsWithTheTip) {
    auto list = Open<AnecdoteView>(AnecdoteView::SceneId);
    ASSERT_TRUE(list);
    // A stage list before any stage screen is open has nowhere to go.
    Route(kChimenAnswer, Answer<msg::QX8_ChimenResponse>(1, {}, {Checkpoint(71, 1)}));
    Frames(3);
    EXPECT_FALSE(SceneMgr::Instance().Get<AnecdotecustomsPassView>(6811101));
    Route(kChimenAnswer, Answer<msg::QX8_ChimenResponse>(0, {Chapter(7, 1), Chapter(8, 0)}));
    Frames(5);
    list->items[0]->OnFunction(1);
    Frames(10);
    // The first stage is passed in every list; the arguments set the other two. Ids 71 to 73
    // differ from the places 1 to 3, so the number 3 expected on the last stage must come from its
    // place and not from its id.
    const auto stages = [](int8_t second, int8_t third) {
        return std::vector<CheckpointPtr>{Checkpoint(71, 2), Checkpoint(72, second),
                                          Checkpoint(73, third)};
    };
    // The same list twice (a late repeat) replaces the entries.
    for (int round = 0; round < 2; ++round) {
        Route(kChimenAnswer, Answer<msg::QX8_ChimenResponse>(1, {}, stages(1, 0)));
        Frames(3);
    }
    auto screen = SceneMgr::Instance().Get<AnecdotecustomsPassView>(6811101);
    ASSERT_TRUE(screen);
    ASSERT_EQ(screen->items.size(), 3u);
    auto table = screen->RefData();
    // One child under the first place shows that the repeated list replaced the entry and did not
    // stack a second one.
    EXPECT_EQ(table->GetEngineElementTransform(1)->childCount(), 1);
    // The path's marks number one fewer than its stages: three stages reach mark 12 but not 13, as
    // eight stages show 11 to 17 in the test above.
    EXPECT_TRUE(Base::GetVisiable(*table, 12));
    EXPECT_FALSE(Base::GetVisiable(*table, 13));
    struct Shown {
        size_t stage;
        std::vector<int32_t> on, off;
    };
    const auto expectShown = [&](const Shown& c) {
        auto t = screen->items[c.stage]->RefData();
        for (int32_t id : c.on) EXPECT_TRUE(Base::GetVisiable(*t, id)) << c.stage << " " << id;
        for (int32_t id : c.off) EXPECT_FALSE(Base::GetVisiable(*t, id)) << c.stage << " " << id;
    };
    // In order: passed, open and locked. Element 3 is what tells an open stage from a locked one,
    // as both show 1, 2 and 5.
    for (const auto& c : {Shown{0, {4, 6}, {1, 2, 3, 5}}, Shown{1, {1, 2, 3, 5}, {4, 6}},
                          Shown{2, {1, 2, 5}, {3, 4, 6}}})
        expectShown(c);
    EXPECT_EQ(Ext::GetText(*screen->items[2]->RefData(), AnecdotecustomsPassItem::kNumber),
              TryFormat(ConstDict::Instance().Get(10106), 3));

    // The last two stages won: the chapter and the stages refresh, the stage numbers stay.
    auto cleared = Chapter(7, 2, 0, 3);
    Route(kChimenAnswer, Answer<msg::QX8_ChimenResponse>(4, {cleared}, stages(2, 2)));
    Frames(3);
    // The same answer also reaches the list opened before the stage screen: chapter 7, now in
    // state 2, trades its enter button for the elite one.
    EXPECT_FALSE(Base::GetVisiable(*list->items[0]->RefData(), AnecdoteItem::kEnter));
    EXPECT_TRUE(Base::GetVisiable(*list->items[0]->RefData(), AnecdoteItem::kElite));
    expectShown(Shown{2, {4, 6}, {1, 2, 3, 5}});
    EXPECT_EQ(Ext::GetText(*screen->items[2]->RefData(), AnecdotecustomsPassItem::kNumber),
              TryFormat(ConstDict::Instance().Get(10106), 3));
    // Frames have already run since the winning answer, so the tip recorded here comes from
    // returning to the screen.
    auto watch = std::make_shared<TipWatch>();
    DialogMgr::Instance().Regist(watch);
    Stack().ClearAllScene(0, false);
    Frames(3);
    Open<AnecdotecustomsPassView>(6811101);
    Frames(5);
    DialogMgr::Instance().Unregist(watch);
    EXPECT_EQ(watch->tips, (std::vector<std::string>{ConstDict::Instance().Get(6171)}));
}

TEST_F(AnecdoteTest, AChapterWithoutAStateKeepsItsTemplateAndAMissingDropTextIsEmpty) {
    auto view = Open<AnecdoteView>(AnecdoteView::SceneId);
    // State is never set on this record, so the row is expected to keep what its template shows.
    auto bare = std::make_shared<msg::ChimenInfo>();
    bare->set_ChimenId(9);
    bare->set_Name(std::string("Bare"));
    auto a = Answer<msg::QX8_ChimenResponse>(0, {bare});
    auto drops = std::make_shared<OrderedMap<int8_t, int32_t>>();
    (*drops)[1] = 11;
    (*drops)[99] = 12;
    a.set_DropResourceMap(drops);
    Route(kChimenAnswer, a);
    Frames(5);
    ASSERT_EQ(view->items.size(), 1u);
    auto t = view->items[0]->RefData();
    EXPECT_EQ(Ext::GetText(*t, AnecdoteItem::kName), "Bare");
    EXPECT_TRUE(Base::GetVisiable(*t, AnecdoteItem::kEnter));
    EXPECT_FALSE(Base::GetVisiable(*t, AnecdoteItem::kElite));
    EXPECT_FALSE(Base::GetVisiable(*t, AnecdoteItem::kNotOpen));
    // The unknown key 99 still gets a row; only its text is empty.
    ASSERT_EQ(view->dropItems.size(), 2u);
    EXPECT_EQ(Ext::GetText(*view->dropItems[1]->RefData(), 2), "");
    // Without a chapter record the buttons send nothing.
    auto empty = Ref<AnecdoteItem>(view->items[0]);
    // The reference points at the same row as the list's entry, so clearing the record here clears
    // it for the row itself.
    empty->Response.reset();
    for (int32_t code : {1, 2, 3}) empty->OnFunction(code);
    Frames(5);
    // Nothing was taken from the feed earlier in this test, so this covers opening and filling the
    // list as well as the three taps.
    EXPECT_TRUE(ChimenRequests().empty());
}

TEST_F(AnecdoteTest, AMedalStageBeyondTheMarksAndMoreGeneralsThanNodesStayInTheTemplate) {
    auto list = Open<AnecdoteView1>(AnecdoteView1::SceneId);
    Route(kMedalAnswer, Answer<msg::QX8_MedalResponse>(0, {Chapter(7, 1)}));
    Frames(5);
    list->items[0]->OnFunction(1);
    Frames(10);
    auto stage = SceneMgr::Instance().Get<AnecdotecustomsPassView1>(6811201);
    ASSERT_TRUE(stage);
    auto table = stage->RefData();
    // Twelve stages, the eleventh open, with twenty generals: the six nodes take the first six.
    std::vector<std::pair<int32_t, std::string>> many;
    // Twenty generals for six nodes.
    for (int32_t k = 1; k <= 20; ++k) many.push_back({310000 + k, "G" + std::to_string(k)});
    std::vector<CheckpointPtr> twelve;
    // Stages 1 to 10 are passed, 11 is open with the generals and 12 is locked. The empty vector
    // of the same type leaves the other stages without a general map.
    for (int32_t id = 1; id <= 12; ++id)
        twelve.push_back(Checkpoint(id,
                                    static_cast<int8_t>(id < 11    ? 2
                                                        : id == 11 ? 1
                                                                   : 0),
                                    id == 11 ? many : decltype(many){}));
    Route(kMedalAnswer, Answer<msg::QX8_MedalResponse>(1, {}, twelve));
    Frames(40);
    // Index 10 lies past the eight places that have marks, yet it still has to be the current
    // stage.
    EXPECT_EQ(stage->currentIndex, 10);
    // Once the nodes are filled, none of the twenty may remain in this list; nodes 1 to 6 hold one
    // child each and no node 7 exists.
    EXPECT_TRUE(stage->generals.empty());
    for (int32_t k = 1; k <= 6; ++k)
        EXPECT_EQ(table->GetEngineElementTransform(k)->childCount(), 1) << k;
    EXPECT_FALSE(table->Exist(7));
    // The passed marks of the template's eight stages show.
    for (int32_t i = 0; i < 8; ++i) EXPECT_TRUE(Base::GetVisiable(*table, 40 + i)) << i;
    // The event text comes from the open stage, id 11, even though that stage has no mark of its
    // own.
    EXPECT_EQ(Ext::GetText(*table, AnecdotecustomsPassView1::kEvent), "Event 11");
}

}  // namespace
}  // namespace qx::features::campaign::test
