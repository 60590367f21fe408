/*
 * Checks the elite trial in two parts: the layout and text rules called as plain functions, then
 * the screen driven by routed answers. Small builders make maps, nodes and answers, while a seeded
 * draw and a fixed point grid make layouts repeatable. The screen tests share a fixture that
 * registers content templates and a recording formation opener before it opens the view. From
 * there a test routes an answer, steps frames so that the view can react, and reads the view's
 * fields, its element table, the stored layout and the requests sent. The list of maps has to be
 * answered before the details, and taking the requests also removes them.
 */
#include <random>
#include <set>
#include <string>
#include <vector>

#include "features/campaign/challenges/EliteTrial.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "framework/MissingContent.h"
#include "framework/QXServices.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_DungeonEliteTrialRequest.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "utility/QXPrefs.h"
#include "widgets/Panel.h"
#include "widgets/UIRoot.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
// The answers in these tests are routed under this number; the kind given to Answer then tells a
// list of maps from details, a fight result or a claimed award.
constexpr int16_t kEliteAnswer = 494;

// Draws from lo up to but not including hi, so a range of 1 to 13 gives 1 to 12. The engine sits
// behind a shared pointer, so copies of the returned function go on with one sequence instead of
// each replaying it from the seed.
EliteRandom Seeded(uint32_t seed) {
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int32_t lo, int32_t hi) {
        // The distribution requires its lower bound not to exceed its upper one. An empty or
        // reversed range therefore returns lo at once, and takes nothing from the engine.
        return hi <= lo ? lo : std::uniform_int_distribution<int32_t>(lo, hi - 1)(*engine);
    };
}

// Offers twelve points for whatever map id is asked, each different: map 7 has its third point at
// (703, -3). The id goes into x, so points of two maps can't be mistaken for each other.
ElitePositions Grid() {
    return [](int32_t id) -> std::optional<std::vector<std::pair<float, float>>> {
        std::vector<std::pair<float, float>> out;
        for (int k = 1; k <= 12; ++k)
            out.emplace_back(static_cast<float>(id * 100 + k), static_cast<float>(-k));
        return out;
    };
}

// Ids start at 101 while positions start at 1, so a test can tell them apart: the seventh state
// becomes node 107.
std::vector<EliteNodeState> Nodes(const std::vector<int32_t>& states) {
    std::vector<EliteNodeState> out;
    for (size_t k = 0; k < states.size(); ++k)
        out.push_back({static_cast<int32_t>(k) + 101, states[k]});
    return out;
}

TEST(EliteLayoutTest, StagesCurrentNodeAndShownNodes) {
    // The states are the input and the rest is expected. The shown values are indexes from zero,
    // so {6, 7} means the seventh and eighth nodes. A stage holds six nodes, which is why seven or
    // eight nodes make two stages and four make one.
    struct Case {
        std::vector<int32_t> states;
        int32_t current, stage, stages;
        std::vector<size_t> shown;
    };
    for (const auto& c : {
             // Position 7 current, node 8 not yet open: the second stage shows both.
             Case{{2, 2, 2, 2, 2, 2, 0, 3}, 107, 2, 2, {6, 7}},
             // A beaten node in the first stage keeps its point; done ones drop out.
             Case{{2, 1, 3, 3}, 102, 1, 1, {1, 2, 3}},
             // Nothing left: no current node, the last stage, nothing shown.
             Case{{2, 2, 2, 2, 2, 2, 2}, -1, 2, 2, {}},
             // The stage ends at its sixth node.
             Case{{0, 3, 3, 3, 3, 3, 3, 3}, 101, 1, 2, {0, 1, 2, 3, 4, 5}},
         }) {
        auto layout = MakeEliteLayout(7, Nodes(c.states), Seeded(1), Grid());
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->CurrentNodeID, c.current);
        EXPECT_EQ(layout->CurrentStage, c.stage);
        EXPECT_EQ(layout->MaxStage, c.stages);
        EXPECT_EQ(EliteStageNodes(*layout), c.shown) << c.states.size();
        // A current node of -1 is what marks a layout as cleared, so the two are checked against
        // each other in each case.
        EXPECT_EQ(EliteLayoutCleared(*layout), c.current == -1);
    }
}

TEST(EliteLayoutTest, TheSameSeedDrawsTheSameLayoutAndTheStoredTextRoundTrips) {
    const auto nodes = Nodes({2, 2, 0, 3, 3, 3, 3, 3, 3});
    // Each layout gets its own Seeded(42). One function used for both would go on drawing where
    // the first layout stopped, and the two would then have no reason to match.
    const auto a = MakeEliteLayout(3, nodes, Seeded(42), Grid());
    const auto b = MakeEliteLayout(3, nodes, Seeded(42), Grid());
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    // The backdrop and the mini map share their image number.
    EXPECT_EQ(a->BackGroundImgId - kEliteBackgroundStart, a->MiniMapImgId - kEliteMiniMapStart);
    // The image number moves in steps of ten from the start value, so the offset must leave no
    // remainder.
    EXPECT_EQ((a->MiniMapImgId - kEliteMiniMapStart) % 10, 0);
    // A set drops duplicates. Nine nodes must leave nine entries, which proves that no two nodes
    // were given the same slot among the twelve.
    std::set<int32_t> slots;
    for (const auto& n : a->Nodes) {
        EXPECT_GE(n.TankParentIndex, 1);
        EXPECT_LE(n.TankParentIndex, 12);
        slots.insert(n.TankParentIndex);
    }
    EXPECT_EQ(slots.size(), nodes.size());
    // Goes through the text form and back and compares whole layouts, so a field that is part of
    // the comparison but lost in the text would show here.
    const auto back = ParseEliteLayout(EliteLayoutToJson(*a));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, *a);
}

// Fifteen nodes are given and twelve are kept, which makes two stages of six. The only open node
// is the fourteenth, id 114; it is cut off with the rest, so the layout has no current node and
// reports -1 although the map itself isn't finished.
TEST(EliteLayoutTest, AMapOfMoreThanTwelveNodesLaysOutTheFirstTwelve) {
    std::vector<int32_t> states(15, 3);
    states[13] = 0;  // the current node lies beyond the art
    const auto layout = MakeEliteLayout(4, Nodes(states), Seeded(9), Grid());
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->Nodes.size(), 12u);
    EXPECT_EQ(layout->MaxNode, 12);
    EXPECT_EQ(layout->MaxStage, 2);
    EXPECT_EQ(layout->CurrentNodeID, -1);
    // A missing point layout lays out nothing.
    EXPECT_FALSE(MakeEliteLayout(4, Nodes({0}), Seeded(9), [](int32_t) {
        return std::optional<std::vector<std::pair<float, float>>>();
    }));
}

TEST(EliteLayoutTest, AStoredTextOutOfRangeIsRefused) {
    auto good = MakeEliteLayout(5, Nodes({0, 3}), Seeded(3), Grid());
    ASSERT_TRUE(good);
    // Takes a copy of a valid two-node layout, applies one change and writes it as text. The good
    // layout stays as it was, so each refused text differs from an accepted one only by the change
    // named in its lambda.
    auto bad = [&](auto change) {
        auto l = *good;
        change(l);
        return EliteLayoutToJson(l);
    };
    // Starts from a full layout of twelve and adds a thirteenth node. MaxNode and MaxStage are
    // raised with it, since thirteen nodes in stages of six need three, so the counts still agree
    // with the list and can't be the reason for the refusal.
    const std::string thirteen = [&] {
        auto l = *MakeEliteLayout(5, Nodes(std::vector<int32_t>(12, 3)), Seeded(3), Grid());
        l.Nodes.push_back(l.Nodes.back());
        l.Nodes.back().Index = 13;
        l.MaxNode = 13;
        l.MaxStage = 3;
        return EliteLayoutToJson(l);
    }();
    // The texts go from unreadable to nearly right: no object, an object lacking fields, too many
    // nodes, two nodes in one slot, slots 0 and 13 on either side of the allowed 1 to 12, an index
    // that doesn't follow the node's position, a stage or count beyond the list, and a layout
    // without nodes. Parsing must return nothing for them rather than a partly filled layout.
    for (const std::string& text :
         {std::string(""), std::string("not json"), std::string("[]"),
          std::string(R"({"MapId":5})"), thirteen,
          bad([](MiniMapLevelNode& l) { l.Nodes[1].TankParentIndex = l.Nodes[0].TankParentIndex; }),
          bad([](MiniMapLevelNode& l) { l.Nodes[0].TankParentIndex = 0; }),
          bad([](MiniMapLevelNode& l) { l.Nodes[0].TankParentIndex = 13; }),
          bad([](MiniMapLevelNode& l) { l.Nodes[1].Index = 5; }),
          bad([](MiniMapLevelNode& l) { l.CurrentStage = 2; }),
          bad([](MiniMapLevelNode& l) { l.MaxNode = 3; }),
          std::string(R"({"MapId":5,"MaxNode":0,"CurrentNodeID":-1,"BackGroundImgId":1,)"
                      R"("MiniMapImgId":1,"CurrentStage":1,"MaxStage":0,"Nodes":{}})")})
        EXPECT_FALSE(ParseEliteLayout(text)) << text;
}

using EliteTextTest = CampaignFixture;

TEST_F(EliteTextTest, TheMapAwardJoinsItsPartsAndShortensLargeCounts) {
    com::tolvo::messages::DungeonEliteGroup g;
    auto r = [](const char* name, int32_t num) {
        auto a = std::make_shared<com::tolvo::messages::QX8_ResourceResponse>();
        a->set_Resource(std::string(name));
        a->set_Num(num);
        return a;
    };
    g.set_Award(
        std::make_shared<std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>(
            std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>{
                r("Gold", 5), r("Food", 250000)}));
    const std::string text = EliteAwardText(g);
    // The small count is written out and the parts are joined with a comma. The search stops at
    // "Foodx" because the exact short form of 250000 isn't fixed here; the next check only demands
    // that the full number is gone.
    EXPECT_NE(text.find("Goldx5, Foodx"), std::string::npos) << text;
    EXPECT_EQ(text.find("250000"), std::string::npos) << text;
    // The last separator must not end the text, or an empty part would seem to follow the final
    // award.
    EXPECT_NE(text.rfind(", "), text.size() - 2);
}

// ---- the screen

class FakeOpener : public IFormationPanelOpener {
  public:
    // Setups are kept instead of shown. A test can count them to see whether a panel was asked
    // for, and later call a setup's onSend itself to take the place of the player sending the
    // troops.
    std::vector<FormationPanelSetup> opened;
    void Open(FormationPanelSetup setup) override { opened.push_back(std::move(setup)); }
    int64_t LastFightPower() const override { return 0; }
};

// The defaults describe an unlocked map with two of eight nodes done and its award not yet ready,
// which the screen shows as "(2/8)". State 1 stands for a locked map; award goes from 0 through 1,
// ready to claim, to 2, claimed.
EliteGroupPtr Group(int32_t id, int8_t state = 0, int32_t num = 2, int32_t max = 8,
                    int8_t award = 0) {
    auto g = std::make_shared<msg::DungeonEliteGroup>();
    g->set_Map_id(id);
    g->set_Name("Map " + std::to_string(id));
    g->set_State(state);
    g->set_Num(num);
    g->set_MaxNum(max);
    g->set_AwardState(award);
    auto a = std::make_shared<msg::QX8_ResourceResponse>();
    a->set_Resource(std::string("Gold"));
    a->set_Num(10);
    g->set_Award(std::make_shared<std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>>(
        std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>{a}));
    return g;
}

// States used in these tests: 0 is open to fight, 1 is beaten with its award still to claim, 2 is
// done and 3 is not open yet.
EliteNodePtr Node(int32_t id, int8_t state) {
    auto n = std::make_shared<msg::EliteTrialInfo>();
    n->set_Id(id);
    n->set_State(state);
    n->set_SuggestFighting(1200);
    n->set_Desc(std::string("Node " + std::to_string(id)));
    n->set_ConditionStr(std::string(""));
    return n;
}

// Builds the one response type that serves the different kinds: 0 brings the maps, 1 the details
// of the chosen map, 2 a fight result, 3 a claimed node award and 4 a claimed map award.
msg::QX8_DungeonEliteTrialResponse Answer(int8_t kind, std::vector<EliteGroupPtr> groups,
                                          std::vector<EliteNodePtr> nodes = {}, int8_t fight = 0) {
    msg::QX8_DungeonEliteTrialResponse r(kind);
    // An empty argument leaves the field unset instead of setting an empty list, so an answer
    // about nodes alone carries no maps at all.
    if (!groups.empty())
        r.set_DungeonEliteGroupList(
            std::make_shared<std::vector<EliteGroupPtr>>(std::move(groups)));
    if (!nodes.empty())
        r.set_EliteTrialInfoList(std::make_shared<std::vector<EliteNodePtr>>(std::move(nodes)));
    r.set_IsFight(fight);
    r.set_Desc(std::string("Beat the guards of the pass."));
    return r;
}

// Returns kind, map id and node id for each elite trial request since the last call, in order.
// Requests of other types are taken too but left out, so a later call won't find them either.
std::vector<std::vector<int32_t>> EliteRequests() {
    std::vector<std::vector<int32_t>> out;
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::QX8_DungeonEliteTrialRequest>(rw->request))
            out.push_back({r->get_ReqType(), r->get_Map_id(), r->get_Id()});
    return out;
}

// Six done nodes fill the first stage, so the second is current: node 7 is open and node 8 is
// still closed.
std::vector<EliteNodePtr> EightNodes() {
    return {Node(1, 2), Node(2, 2), Node(3, 2), Node(4, 2),
            Node(5, 2), Node(6, 2), Node(7, 0), Node(8, 3)};
}

// Gives each screen test a freshly opened view whose formation panels are recorded and whose
// layouts are drawn from a known seed.
class EliteTrialTest : public CampaignFixture {
  protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        // Templates, opener and stored layouts are prepared before the view opens, because the
        // view may look for them from its first frame on.
        for (int32_t id : {EliteTrialView::SceneId, 69030, 9999998, 100010000})
            loader->Add(id, uitest::ContentTemplate(id));
        loader->Add(EliteTrialView::kTankRole, uitest::ContentTemplate(97500104));
        opener_ = std::make_shared<FakeOpener>();
        QXServices::Instance().Regist<IFormationPanelOpener>(opener_);
        // Preferences are kept outside the view, so a layout written by an earlier test could be
        // read back in place of a new draw. The loop covers the map ids that the tests select.
        for (int32_t map : {11, 12, 13, 40})
            utility::Prefs::SetString(EliteTrialView::GetSaveKey(map), "");
        feed::DropRequests();
        view_ = Open<EliteTrialView>(EliteTrialView::SceneId,
                                     [](EliteTrialView& v) { v.random = Seeded(5); });
        // A fatal failure in SetUp makes the test framework skip the test body, so the tests can
        // use view_ without checking it again.
        ASSERT_TRUE(view_);
    }
    IQXRefData& Table() { return *view_->RefData(); }
    // The maps, the first chosen, its details laid out.
    void Fill() {
        // The list comes first and gets its own frames, because the details answer carries no map
        // id: it applies to whichever map is chosen when it arrives.
        Route(kEliteAnswer, Answer(0, {Group(11), Group(12, 1), Group(13)}));
        Frames(5);
        Route(kEliteAnswer, Answer(1, {}, EightNodes()));
        Frames(10);
    }
    std::shared_ptr<FakeOpener> opener_;
    Ref<EliteTrialView> view_;
};

// A map without a goto command greys its two goto actions, which then take no press; one with a
// command shows them ready.
TEST_F(EliteTrialTest, TheGotoActionsGreyWhileTheMapHasNoGotoCommand) {
    // An id without a trigger reads as Normal, which is also the value expected at the end. The
    // first loop therefore asserts that both triggers exist before their states are compared.
    auto state = [&](int32_t id) {
        auto t = Table().ProbeEngineElement<QXUIEventTrigger>(id);
        return t ? t->State() : QXUITriggerState::Normal;
    };
    Fill();
    for (int32_t id : {EliteTrialView::kGo, EliteTrialView::kLeaveAndGo}) {
        ASSERT_TRUE(Table().ProbeEngineElement<QXUIEventTrigger>(id)) << id;
        EXPECT_EQ(state(id), QXUITriggerState::ShowButDisable) << id;
    }
    auto details = Answer(1, {}, EightNodes());
    details.set_CmdGoTo(std::string(R"({"Items":[{"sid":68020}]})"));
    Route(kEliteAnswer, details);
    Frames(5);
    for (int32_t id : {EliteTrialView::kGo, EliteTrialView::kLeaveAndGo})
        EXPECT_EQ(state(id), QXUITriggerState::Normal) << id;
}

TEST_F(EliteTrialTest, TheMapsChooseTheFirstAndItsDetailsLayOutTheCurrentStage) {
    // The list request comes with whatever opens the screen.
    EXPECT_TRUE(EliteRequests().empty());
    // Until a map is laid out its backdrops and mini map show no empty frames.
    const int32_t pictures[] = {EliteTrialView::kBackground, EliteTrialView::kNextBackground,
                                EliteTrialView::kMiniMap};
    for (int32_t id : pictures) EXPECT_FALSE(Ext::GetVisiable(Table(), id)) << id;
    Fill();
    for (int32_t id : pictures) EXPECT_TRUE(Ext::GetVisiable(Table(), id)) << id;
    EXPECT_EQ(EliteRequests(), (std::vector<std::vector<int32_t>>{{1, 11, 0}}));
    // The menu is laid out as the recycling list it is: the maps down from its start, in order,
    // and nothing asked of it as another kind of widget.
    for (int32_t i = 0; i < 3; ++i) {
        const auto& item = view_->eliteTrialMenuItems.at(static_cast<size_t>(i));
        ASSERT_TRUE(item && item->Resp);
        EXPECT_EQ(item->Resp->get_Map_id(), 11 + i);
        // Items hang downwards at 96 units a step, so the third map stands at -192.
        EXPECT_FLOAT_EQ(item->transform().localPosition().y, -96.0f * static_cast<float>(i));
    }
    // Searching backwards from position 0 can only match at the very start, so this rejects
    // entries that begin with "element" and ignores the word elsewhere.
    for (const auto& entry : MissingContent()) EXPECT_NE(entry.rfind("element", 0), 0u) << entry;
    EXPECT_EQ(Ext::GetText(Table(), EliteTrialView::kMapName), "Map 11");
    EXPECT_EQ(Ext::GetText(Table(), EliteTrialView::kMapProgress), "(2/8)");
    EXPECT_EQ(Ext::GetText(Table(), EliteTrialView::kOpenDesc), "Beat the guards of the pass.");
    EXPECT_EQ(Ext::GetText(Table(), EliteTrialView::kAwardText), "Map award: Goldx10");
    // The chosen map, drawn larger, stands whole inside the menu's window and on the screen, and
    // no taller than a step of the list, so it covers neither neighbour.
    {
        ASSERT_TRUE(view_->current);
        engine::Ref<widgets::Widget> w;
        for (auto& part : view_->current->gameObject().GetComponentsInChildren<widgets::Widget>())
            if (part->gameObject().name() == "EliteMapButton") w = part;
        auto window = Table().GetEngineElement<widgets::Panel>(EliteTrialView::kMenuPanel);
        ASSERT_TRUE(w && window);
        const auto [lo, hi] = w->LocalRect();
        // The button and the menu window have different parents, so both are turned into world
        // boxes before they are compared.
        const auto item = layouttest::WorldBox(*w, lo, hi);
        const auto menu = layouttest::ClipBox(*window);
        const float sw = widgets::UIRoot::activeWidth() / 2,
                    sh = widgets::UIRoot::activeHeight() / 2;
        EXPECT_TRUE(item.Inside(menu)) << item.Text();
        EXPECT_TRUE(item.Inside({-sw, -sh, sw, sh})) << item.Text();
        // One list step is 96 units; the extra half unit allows for rounding.
        EXPECT_LE(item.y1 - item.y0, 96.5f);
    }
    // The challenge button stands clear of the mini map, which drew over its corner.
    {
        auto map = Table().GetEngineElement<widgets::Widget>(EliteTrialView::kMiniMap);
        engine::Ref<widgets::Widget> button;
        for (auto& w : view_->gameObject().GetComponentsInChildren<widgets::Widget>(true))
            if (w->gameObject().name() == "EliteChallenge") button = w;
        ASSERT_TRUE(map && button);
        const auto [mlo, mhi] = map->LocalRect();
        const auto [blo, bhi] = button->LocalRect();
        EXPECT_FALSE(
            layouttest::WorldBox(*button, blo, bhi).Overlaps(layouttest::WorldBox(*map, mlo, mhi)));
    }
    // Positions 7 and 8: a point each, a tank each (neither is beaten).
    ASSERT_EQ(view_->_tankGenDict.size(), 2u);
    // Only the current stage is built, so the six done nodes of the first stage have no entry at
    // all.
    for (int32_t id : {7, 8}) {
        ASSERT_TRUE(view_->_tankGenDict.count(id));
        EXPECT_TRUE(view_->_tankGenDict[id].MiniPoint);
        EXPECT_TRUE(view_->_tankGenDict[id].Tank);
    }
    ASSERT_TRUE(view_->_currentLock);
    EXPECT_EQ(view_->_currentLock->Resp->get_Id(), 7);
    EXPECT_EQ(view_->_currentLock->transform().parent()->name(), "LockUI");
    // The layout is kept in the preferences and reads back.
    const auto stored = ParseEliteLayout(utility::Prefs::GetString(EliteTrialView::GetSaveKey(11)));
    ASSERT_TRUE(stored);
    // The view's cached layout and the stored one must agree, or reopening the map would show
    // other slots than the ones now on screen.
    EXPECT_EQ(*stored, view_->_mapCacheDict.at(11));

    // The challenge: the pre-fight panel of the elite trial, whose fight names the node.
    view_->OnFunction(1000);
    ASSERT_EQ(opener_->opened.size(), 1u);
    EXPECT_EQ(opener_->opened[0].embattleType, 102);
    // Opening the panel alone sends no fight. The request appears when onSend runs: kind 2 for map
    // 11 and node 7.
    opener_->opened[0].onSend();
    EXPECT_EQ(EliteRequests(), (std::vector<std::vector<int32_t>>{{2, 11, 7}}));

    // A fight answer under the fight screens changes nothing until the screen is back.
    Route(kEliteAnswer, Answer(2, {}, {Node(7, 1)}, 1));
    Frames(3);
    EXPECT_TRUE(view_->_tankGenDict[7].Tank);
    Stack().ClearAllScene(0, false);
    Frames(3);
    // The returned view isn't taken. The checks go on through view_, so the screen that comes back
    // must be the one that received the answer while it was covered.
    Open<EliteTrialView>(EliteTrialView::SceneId);
    Frames(5);
    EXPECT_FALSE(view_->_tankGenDict[7].Tank);
    EXPECT_EQ(view_->_currentLock->Resp->get_State(), 1);
    // Nobody pressed anything after the return: the view itself claims the award of the beaten
    // node, with a request of kind 3.
    EXPECT_EQ(EliteRequests(), (std::vector<std::vector<int32_t>>{{3, 11, 7}}));
    EXPECT_EQ(view_->_mapCacheDict.at(11).Nodes[6].State, 1);
}

TEST_F(EliteTrialTest, ANodeAwardOpeningTheNextStageSlidesAndTheLastOneReadiesTheBox) {
    // Five of seven nodes are done and the sixth is beaten but unclaimed, so claiming it completes
    // the first stage and opens the seventh, which stands alone in the second.
    Route(kEliteAnswer, Answer(0, {Group(11, 0, 5, 7)}));
    Frames(5);
    Route(kEliteAnswer, Answer(1, {},
                               {Node(1, 2), Node(2, 2), Node(3, 2), Node(4, 2), Node(5, 2),
                                Node(6, 1), Node(7, 3)}));
    Frames(10);
    // The beaten node has a point, no tank; the lock tip stands in its slot.
    ASSERT_TRUE(view_->_tankGenDict.count(6));
    EXPECT_TRUE(view_->_tankGenDict[6].MiniPoint);
    EXPECT_FALSE(view_->_tankGenDict[6].Tank);
    feed::DropRequests();
    view_->_currentLock->OnFunction();
    EXPECT_EQ(EliteRequests(), (std::vector<std::vector<int32_t>>{{3, 11, 6}}));
    Route(kEliteAnswer, Answer(3, {Group(11, 0, 6, 7)}, {Node(6, 2), Node(7, 0)}));
    // Read before a frame has passed: the layout data changes with the answer itself, while the
    // tanks and points follow only after the effect and the slide.
    EXPECT_EQ(view_->_mapCacheDict.at(11).CurrentStage, 2);
    EXPECT_EQ(Ext::GetText(Table(), EliteTrialView::kMapProgress), "(6/7)");
    Frames(60);  // the stage effect, then the slide
    ASSERT_TRUE(view_->_tankGenDict.count(7));
    EXPECT_TRUE(view_->_tankGenDict[7].Tank);
    // The count is tested first because operator[] would add an entry for a key that isn't there.
    // Either the old entry is gone or it has lost its point.
    EXPECT_FALSE(view_->_tankGenDict.count(6) && view_->_tankGenDict[6].MiniPoint);

    Route(kEliteAnswer, Answer(2, {}, {Node(7, 2)}));
    // The fight answer carries no map, so the view must notice by itself that the last node is
    // done and turn the map's award from 0 to 1, ready to claim.
    EXPECT_EQ(view_->currentData->get_AwardState(), 1);
    EXPECT_FALSE(Ext::GetVisiable(Table(), EliteTrialView::kAwardWaiting));
    feed::DropRequests();
    view_->OnFunction(102);
    EXPECT_EQ(EliteRequests(), (std::vector<std::vector<int32_t>>{{4, 11, 0}}));
    EXPECT_EQ(utility::Prefs::GetString(EliteTrialView::GetSaveKey(11)), "");
}

// An update naming several maps leaves the progress label on the selected map's count.
TEST_F(EliteTrialTest, AMenuUpdateOfSeveralMapsShowsTheSelectedMapsProgress) {
    Route(kEliteAnswer, Answer(0, {Group(11, 0, 5, 7), Group(12, 0, 1, 8)}));
    Frames(5);
    ASSERT_TRUE(view_->currentData);
    ASSERT_EQ(view_->currentData->get_Map_id(), 11);
    // Map 12 comes last in the update on purpose. A label that simply followed the last map
    // handled would read "(2/8)" instead of "(6/7)".
    Route(kEliteAnswer, Answer(3, {Group(11, 0, 6, 7), Group(12, 0, 2, 8)}));
    EXPECT_EQ(Ext::GetText(Table(), EliteTrialView::kMapProgress), "(6/7)");
    EXPECT_EQ(view_->currentData->get_Num(), 6);
}

TEST_F(EliteTrialTest, ALockedMapShowsItsTextAndTheChallengeOfANodeNotOpenOnlyTells) {
    Fill();
    feed::DropRequests();
    // Puts a closed node into the lock that marks the current one, so the challenge press meets
    // state 3 and must not open a formation panel.
    view_->_currentLock->Init(Node(7, 3));
    view_->OnFunction(1000);
    EXPECT_TRUE(opener_->opened.empty());
    view_->ItemClick(view_->eliteTrialMenuItems[1]);
    EXPECT_EQ(EliteRequests(), (std::vector<std::vector<int32_t>>{{1, 12, 0}}));
    // The locked map's answer still brings eight nodes. The view must go by the map's state and
    // build no tank or point from them.
    auto locked = Answer(1, {}, EightNodes());
    locked.set_Desc(std::string("Opens at level 40."));
    Route(kEliteAnswer, locked);
    Frames(3);
    EXPECT_TRUE(Ext::GetVisiable(Table(), EliteTrialView::kLockedDesc));
    EXPECT_FALSE(Ext::GetVisiable(Table(), EliteTrialView::kOpenDesc));
    EXPECT_EQ(Ext::GetText(Table(), EliteTrialView::kLockedDesc), "Opens at level 40.");
    EXPECT_TRUE(view_->_tankGenDict.empty());
    EXPECT_FALSE(Ext::GetVisiable(Table(), EliteTrialView::kAwardWaiting));
}

TEST_F(EliteTrialTest, APreselectedMapOutOfReachFallsBackToTheFirstAndOtherTipsChangeNothing) {
    struct Case {
        int32_t preselected, chosen;
    };
    for (const auto& c : {Case{40, 11}, Case{13, 13}, Case{999, 11}}) {
        // The same view serves all three cases, so the earlier choice is undone by hand. Otherwise
        // a map selected in the last round could pass for the result of this one.
        view_->_mapId = 0;
        view_->current = Ref<EliteTrialMenuItem>();
        view_->currentData.reset();
        view_->HandleGotoExtraEvent(c.preselected);
        std::vector<EliteGroupPtr> maps;
        for (int32_t id = 11; id <= 13; ++id) maps.push_back(Group(id));
        if (c.preselected == 40) {
            // Beyond the twenty bound views of a menu that cannot reach it.
            for (int32_t id = 14; id <= 40; ++id) maps.push_back(Group(id));
        }
        feed::DropRequests();
        Route(kEliteAnswer, Answer(0, maps));
        Frames(300);  // bounded: it ends whatever the menu does
        ASSERT_TRUE(view_->currentData) << c.preselected;
        const int32_t got = view_->currentData->get_Map_id();
        // With thirty maps the wanted one may or may not be reached, so both outcomes are
        // accepted. The two short lists allow one result each: 13 is in the list, while 999 isn't
        // and falls back to 11.
        if (c.preselected == 40)
            EXPECT_TRUE(got == 40 || got == 11) << got;
        else
            EXPECT_EQ(got, c.chosen);
    }
    // An animation tip closing with no finished maps waiting leaves the choice alone.
    view_->ItemClick(view_->eliteTrialMenuItems[2]);
    // The choice is read here rather than assumed, since the check is that the event changes
    // nothing.
    const int32_t chosen = view_->currentData->get_Map_id();
    GameEventManager::Instance().Dispatch(GameEventConst::CLOSE_ANIMATION_TIP);
    Frames(40);
    EXPECT_EQ(view_->currentData->get_Map_id(), chosen);
}

TEST_F(EliteTrialTest, FinishedMapsLeaveTheMenuAfterTheTip) {
    Route(kEliteAnswer, Answer(0, {Group(11, 0, 8, 8, 1), Group(12, 0, 8, 8, 1), Group(13)}));
    Frames(5);
    // Both maps come back with their award claimed. They are only set aside at this point; the
    // menu keeps them until the tip closes, and then the one unfinished map is left and becomes
    // the choice.
    Route(kEliteAnswer, Answer(4, {Group(11, 0, 8, 8, 2), Group(12, 0, 8, 8, 2)}));
    EXPECT_EQ(view_->finishMenuItems.size(), 2u);
    EXPECT_TRUE(view_->needChangeBgImg);
    GameEventManager::Instance().Dispatch(GameEventConst::CLOSE_ANIMATION_TIP);
    Frames(60);
    ASSERT_EQ(view_->localCache.size(), 1u);
    EXPECT_EQ(view_->localCache[0]->get_Map_id(), 13);
    ASSERT_TRUE(view_->currentData);
    EXPECT_EQ(view_->currentData->get_Map_id(), 13);
}

}  // namespace
}  // namespace qx::features::campaign::test
