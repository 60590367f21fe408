/*
 * Drives the cave screen with hand-built server answers and checks what it shows and what it asks
 * for in return. Records go in through Route, frames are run so that loading and animation can
 * finish, and the screen's ref data, its pass items and the drained request queue are then
 * compared. A fight answer is kept back while the screen is open and applied when the screen is
 * opened again, so several tests clear the scene stack and reopen it between the answer and the
 * checks. Plain rule functions and the ranking headings are tested apart from that flow.
 */
#include <string>
#include <vector>

#include "engine/Template.h"
#include "features/campaign/challenges/GrottoChallenge.h"
#include "features/campaign/challenges/GrottoChallengeAward.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "framework/QXServices.h"
#include "protocol/MagicCaveQuest.h"
#include "protocol/MagicCaveRequest.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "widgets/Events.h"
#include "widgets/Label.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
constexpr int16_t kCaveAnswer = 490;

// State 2 is passed, 1 is open to fight and 0 is still locked. The power is twice the id, so layer
// 1012 reads 2024 on the screen.
LayerPtr Layer(int32_t id, int8_t state, bool box = false, int32_t image = 0) {
    auto l = std::make_shared<msg::MagicCaveLayer>(std::string(""), state);
    l->set_Dungeon_general_id(id);
    l->set_Dungeon_map_id(1);
    l->set_Dungeon_general_name("Guard " + std::to_string(id));
    l->set_Fighting(id * 2);
    l->set_Image(image);
    using Drops = std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>;
    auto drop = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    drop->set_Resource(std::string("Grain"));
    drop->set_Num(5);
    l->set_DropResource(std::make_shared<Drops>(Drops{drop}));
    // Without a box the award list stays unset instead of empty; the chest test accepts either as
    // having no award.
    if (box) l->set_AwardBoxResource(std::make_shared<Drops>(Drops{drop}));
    return l;
}

// The last value falls as the rank number rises: rank 1 gets "19" and rank 2 gets "18".
RankingPtr Rank(int32_t rank, int32_t user, const std::string& name) {
    return std::make_shared<msg::MagicCaveRanking>(rank, user, name, static_cast<int8_t>(1),
                                                   std::to_string(20 - rank));
}

// Empty arguments leave their lists unset, so an answer can carry layers without rankings, or
// neither, as the fight count answer does.
msg::MagicCaveResponse Answer(int8_t kind, std::vector<LayerPtr> layers = {},
                              std::vector<RankingPtr> ranks = {}) {
    msg::MagicCaveResponse r(kind);
    if (!layers.empty())
        r.set_MagicCaveLayerList(std::make_shared<std::vector<LayerPtr>>(std::move(layers)));
    if (!ranks.empty())
        r.set_MagicCaveRankingList(std::make_shared<std::vector<RankingPtr>>(std::move(ranks)));
    return r;
}

// The request fields these tests compare, in the order used by the braced expectations: {1, 1012,
// 1, 0} is kind 1 for general 1012 on map 1 with no quest.
struct Asked {
    int8_t kind;
    int32_t general, map, quest;
    bool operator==(const Asked&) const = default;
};
// Lets a failed comparison print readable values. The kind is widened to int because a stream
// would write an int8_t as a character.
std::ostream& operator<<(std::ostream& o, const Asked& a) {
    return o << "{" << int(a.kind) << " " << a.general << " " << a.map << " " << a.quest << "}";
}

// Drains the whole queue and keeps the cave requests, dropping other types. A second call
// therefore reports just what was sent since the first.
std::vector<Asked> CaveRequests() {
    std::vector<Asked> out;
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::MagicCaveRequest>(rw->request))
            out.push_back({r->get_ReqType(), r->get_Dungeon_general_id(), r->get_Dungeon_map_id(),
                           r->get_Quest_id()});
    return out;
}

// Stands in for the formation panel: it stores the setup instead of opening anything, so a test
// can call onSend and onBack itself. The fixed power of 5150 differs from the 4200 in the answer,
// which makes a refresh from here visible.
class FakeOpener : public IFormationPanelOpener {
  public:
    std::vector<FormationPanelSetup> opened;
    void Open(FormationPanelSetup setup) override { opened.push_back(std::move(setup)); }
    int64_t LastFightPower() const override { return 5150; }
};

// The sweep cases vary which layer decides. With 1011 and 1010 both passed, 1010 decides and 1010
// % 1000 = 10 hides the sweep; with nothing passed, 20050 comes first and 50 shows it.
TEST(GrottoRulesTest, SweepElementsDigitsAndSpeeds) {
    struct Case {
        std::vector<LayerPtr> layers;
        bool shown;
    };
    // The last passed layer decides; without one the first; 1011 % 1000 = 11 shows.
    for (const auto& [layers, shown] :
         {Case{{Layer(1011, 2), Layer(1012, 1)}, true},
          Case{{Layer(1010, 2), Layer(1011, 1)}, false}, Case{{Layer(7, 2)}, false},
          Case{{}, false}, Case{{Layer(1011, 1), Layer(1010, 0)}, true},
          Case{{Layer(1011, 2), Layer(1010, 2)}, false}, Case{{Layer(20050, 0)}, true}})
        EXPECT_EQ(GrottoSweepShown(layers), shown)
            << (layers.empty() ? 0 : layers.front()->get_Dungeon_general_id());

    // The sign is not a digit, and zero still takes one. INT64_MIN has no positive counterpart in
    // 64 bits, so plain negation before counting would overflow; it has to give 19.
    for (auto [x, digits] : std::vector<std::pair<int64_t, int32_t>>{
             {0, 1}, {9, 1}, {10, 2}, {1011, 4}, {-250, 3}, {INT64_MIN, 19}})
        EXPECT_EQ(GetNumberBit(x), digits) << x;

    // Both values are exact in binary, so comparing floats for equality holds here.
    EXPECT_EQ(ReadSpeed("0.75"), 0.75f);
    EXPECT_EQ(ReadSpeed("2"), 2.f);
    // The whole text must be a finite number. "0.5x" begins with a valid one and "nan" and "inf"
    // are accepted by the standard float parsers, yet all three must be refused.
    for (const char* bad : {"", "0,75", "fast", "0.5x", "nan", "inf"})
        EXPECT_FALSE(ReadSpeed(bad).has_value()) << bad;
}

class GrottoChallengeTest : public CampaignFixture {
  protected:
    // The templates and the opener are registered before the screen opens. The queue is emptied
    // before Open and not after it, because the first test expects the request that opening sends.
    void SetUp() override {
        CampaignFixture::SetUp();
        for (int32_t id : {GrottoChallengeView::SceneId, 69030, 9999998, 100010000})
            loader->Add(id, uitest::ContentTemplate(id));
        opener_ = std::make_shared<FakeOpener>();
        QXServices::Instance().Regist<IFormationPanelOpener>(opener_);
        feed::DropRequests();
        view_ = Open<GrottoChallengeView>(GrottoChallengeView::SceneId);
        ASSERT_TRUE(view_);
    }
    IQXRefData& Table() { return *view_->RefData(); }
    // Sends one passed, one open and one locked layer, with the chest on 1012. The 40 frames give
    // the selection and the arrival time to end before anything is checked.
    void Fill() {
        auto a = Answer(0, {Layer(1011, 2), Layer(1012, 1, true), Layer(1013, 0)},
                        {Rank(1, 777, "Delver"), Rank(2, 90001, "Me")});
        a.set_Fight_times(std::string("Fights: 3"));
        a.set_Fighting_long(4200);
        Route(kCaveAnswer, a);
        Frames(40);
    }
    std::shared_ptr<FakeOpener> opener_;
    Ref<GrottoChallengeView> view_;
};

TEST_F(GrottoChallengeTest, TheFirstAnswerSelectsTheOpenLayerAndTheCampArrives) {
    // Opening asks for the cave once, with every id left at zero.
    EXPECT_EQ(CaveRequests(), (std::vector<Asked>{{0, 0, 0, 0}}));
    Fill();
    ASSERT_TRUE(view_->CurrentPassItem());
    // 1011 is passed, so the open layer 1012 is the one selected.
    EXPECT_EQ(view_->CurrentPassItem()->MagicCaveLayer->get_Dungeon_general_id(), 1012);
    EXPECT_EQ(Ext::GetText(Table(), GrottoChallengeView::kLayerPower), "2024");
    EXPECT_EQ(Ext::GetText(Table(), GrottoChallengeView::kPower), "4200");
    EXPECT_EQ(Ext::GetText(Table(), GrottoChallengeView::kTimes), "Fights: 3");
    // 1011 is the last passed layer and 1011 % 1000 = 11 is enough to show the sweep.
    EXPECT_TRUE(Ext::GetVisiable(Table(), GrottoChallengeView::kSweep1));
    EXPECT_FALSE(view_->isInit);
    auto controller = view_->Controller();
    ASSERT_TRUE(controller);
    auto own =
        controller->RefData()->GetEngineElementSceneObject(GrottoChallengeController::kSelve);
    ASSERT_TRUE(own);
    EXPECT_FLOAT_EQ(own->transform().localPosition().x, GrottoChallengeView::kArriveX);
    // The arrival ends in the scroll finish, which enables the fight again.
    EXPECT_FLOAT_EQ(Ext::GetAlpha(Table(), GrottoChallengeView::kFade99), 1.f);
    // The own ranking row is made once and takes no taps.
    ASSERT_TRUE(view_->MineRank());
    // The same answer again must reuse the own row; building another would leave two children
    // under its mount.
    Fill();
    EXPECT_EQ(Table().GetEngineElementTransform(GrottoChallengeView::kMine)->childCount(), 1);
    EXPECT_FALSE(view_->MineRank()->gameObject().GetComponent<widgets::BoxCollider>()->enabled());
}

// A layer's chest is its box award's button: it shows only on a layer with one, whole inside the
// layer's frame and clear of its texts; the two powers read with what they are.
TEST_F(GrottoChallengeTest, TheLayersShowTheirChestsOnlyWithABoxAwardAndThePowersTheirCaptions) {
    Fill();
    auto list = Table().GetEngineElementTransform(GrottoChallengeView::kLayerList);
    ASSERT_TRUE(list);
    // Counted so that a search finding no layers cannot pass the loop without checking anything.
    int layers = 0;
    for (auto& item : list->gameObject().GetComponentsInChildren<GrottoChallengePassItem>()) {
        ++layers;
        const auto& box = item->MagicCaveLayer->get_AwardBoxResource();
        auto& table = *item->RefData();
        const auto id = item->MagicCaveLayer->get_Dungeon_general_id();
        EXPECT_EQ(Ext::GetVisiable(table, GrottoChallengePassItem::kBox), box && !box->empty())
            << id;
        auto chest = table.GetEngineElement<widgets::Widget>(GrottoChallengePassItem::kBox);
        auto frame = table.GetEngineElement<widgets::Widget>(GrottoChallengePassItem::kFrame);
        ASSERT_TRUE(chest && frame) << id;
        // Each rectangle is local to its own widget, so both are turned into world boxes before
        // they can be compared.
        const auto [clo, chi] = chest->LocalRect();
        const auto [flo, fhi] = frame->LocalRect();
        EXPECT_TRUE(
            layouttest::WorldBox(*chest, clo, chi).Inside(layouttest::WorldBox(*frame, flo, fhi)))
            << id;
        EXPECT_GE(chest->width(), 40) << id;
        EXPECT_EQ(layouttest::LayoutFaults(item->gameObject()), std::vector<std::string>{}) << id;
    }
    EXPECT_EQ(layers, 3);
    for (const auto& [id, caption] : std::vector<std::pair<int32_t, std::string>>{
             {GrottoChallengeView::kLayerPower, "Guard power"},
             {GrottoChallengeView::kPower, "Our power"}}) {
        auto label = Table().GetEngineElement<widgets::Label>(id);
        ASSERT_TRUE(label) << id;
        EXPECT_EQ(CaptionBefore(view_->gameObject(), *label), caption) << id;
    }
}

TEST_F(GrottoChallengeTest, AFightAnswerAppliesOnlyWhenTheScreenComesBackFromTheCache) {
    Fill();
    // No guard passed yet: the passed guard's picture is not drawn as an empty frame.
    auto passed = [&] {
        // Looked up again on every call, so the checks before and after the reopening both read
        // the current element.
        return Table().GetEngineElementTransform(GrottoChallengeView::kPassedImage);
    };
    ASSERT_TRUE(passed());
    EXPECT_FALSE(passed()->gameObject().activeInHierarchy());
    feed::DropRequests();
    // This function opens the formation for the selected layer. Nothing is sent until the setup's
    // onSend runs.
    view_->OnFunction(104);
    ASSERT_EQ(opener_->opened.size(), 1u);
    EXPECT_EQ(opener_->opened[0].embattleType, 6);
    opener_->opened[0].onSend();
    EXPECT_EQ(CaveRequests(), (std::vector<Asked>{{1, 1012, 1, 0}}));
    // Coming back from the formation replaces the shown power with the opener's last one, 5150
    // instead of 4200.
    opener_->opened[0].onBack(true, false);
    EXPECT_EQ(Ext::GetText(Table(), GrottoChallengeView::kPower), "5150");

    // The win arrives while the screen is still open. It must be stored in updateData and leave
    // the list alone until the screen returns.
    Route(kCaveAnswer, Answer(1, {Layer(1012, 2, true, 310001)}, {Rank(1, 90001, "Me")}));
    Frames(5);
    // Held back: the list still fights 1012.
    EXPECT_EQ(view_->CurrentPassItem()->MagicCaveLayer->get_Dungeon_general_id(), 1012);
    EXPECT_TRUE(view_->updateData);

    // Clearing the stack and opening the same scene brings the cached view back, which is why
    // view_ is not assigned again and its stored answer survives.
    Stack().ClearAllScene(0, false);
    Frames(3);
    Open<GrottoChallengeView>(GrottoChallengeView::SceneId);
    Frames(60);
    EXPECT_FALSE(view_->updateData);
    ASSERT_TRUE(view_->CurrentPassItem());
    // With 1012 passed the selection moves on to 1013, although that layer was locked in the list
    // sent by Fill.
    EXPECT_EQ(view_->CurrentPassItem()->MagicCaveLayer->get_Dungeon_general_id(), 1013);
    EXPECT_EQ(view_->PassItems()[1]->MagicCaveLayer->get_State(), 2);
    // The next layer was already in the list, so the win needs no new request for the cave.
    EXPECT_TRUE(CaveRequests().empty());
    // The win shows the beaten guard's picture with its tween.
    EXPECT_TRUE(passed()->gameObject().activeInHierarchy());
}

TEST_F(GrottoChallengeTest, AWinOnTheLastLayerAsksForTheWholeCaveAndCountsAnswers) {
    Route(kCaveAnswer, Answer(0, {Layer(1011, 2), Layer(1012, 1)}));
    Frames(30);
    // 1012 ends this two-layer list, so there is no following layer to select, and the screen has
    // to ask for the cave again.
    Route(kCaveAnswer, Answer(1, {Layer(1012, 2)}));
    Stack().ClearAllScene(0, false);
    Frames(3);
    // Removes the request from the first opening, leaving what the return itself sends.
    feed::DropRequests();
    Open<GrottoChallengeView>(GrottoChallengeView::SceneId);
    Frames(60);
    EXPECT_EQ(CaveRequests(), (std::vector<Asked>{{0, 0, 0, 0}}));

    // A fight count answer whose fight state is off asks for the awards and leaves the count.
    Ext::SetText(Table(), GrottoChallengeView::kTimes, "kept");
    auto counts = Answer(2);
    counts.set_Fight_times(std::string("Fights: 0"));
    counts.set_Fight_state(false);
    Route(kCaveAnswer, counts);
    EXPECT_EQ(Ext::GetText(Table(), GrottoChallengeView::kTimes), "kept");
    EXPECT_EQ(CaveRequests(), (std::vector<Asked>{{4, 0, 0, 0}}));
    // The same answer with the state on does the reverse: the count is written and no awards are
    // asked for.
    counts.set_Fight_state(true);
    Route(kCaveAnswer, counts);
    EXPECT_EQ(Ext::GetText(Table(), GrottoChallengeView::kTimes), "Fights: 0");
    EXPECT_TRUE(CaveRequests().empty());

    // The quest list opens the panel with its order; a claim moves its row to the end.
    msg::MagicCaveResponse quests(5);
    auto q = [](int32_t id, int8_t state) {
        return std::make_shared<msg::MagicCaveQuest>(id, "Q" + std::to_string(id), "d", state);
    };
    quests.set_MagicCaveQuestList(std::make_shared<std::vector<QuestPtr>>(
        std::vector<QuestPtr>{q(3, 0), q(1, 2), q(2, 1), q(4, 1)}));
    Route(kCaveAnswer, quests);
    auto panel = Table().GetEngineElement<GrottoChallengeAwardPanel>(GrottoChallengeView::kQuests);
    ASSERT_TRUE(panel);
    EXPECT_TRUE(panel->gameObject().activeSelf());
    // Reads the order from the active rows, since views kept hidden are not part of the shown
    // list.
    std::vector<int32_t> order;
    for (auto& item : panel->Items())
        if (item->gameObject().activeSelf()) order.push_back(item->MagicCaveQuest->get_QuestID());
    EXPECT_EQ(order, (std::vector<int32_t>{2, 4, 3, 1}));
}

TEST_F(GrottoChallengeTest, ALongerEarlierListLeavesNoRowsAndAMismatchedWinChangesNothing) {
    Route(kCaveAnswer, Answer(0, {Layer(1011, 2), Layer(1012, 2), Layer(1013, 1)}));
    Frames(30);
    // The shorter list replaces a longer one, and two of the three items have to go.
    Route(kCaveAnswer, Answer(0, {Layer(1011, 1)}));
    Frames(30);
    EXPECT_EQ(view_->PassItems().size(), 1u);
    // No layer has the id 5555. The held answer is still used up on return, but the selection
    // stays on 1011 and nothing is requested.
    Route(kCaveAnswer, Answer(1, {Layer(5555, 2)}));
    Stack().ClearAllScene(0, false);
    Frames(3);
    feed::DropRequests();
    Open<GrottoChallengeView>(GrottoChallengeView::SceneId);
    Frames(60);
    EXPECT_FALSE(view_->updateData);
    EXPECT_EQ(view_->CurrentPassItem()->MagicCaveLayer->get_Dungeon_general_id(), 1011);
    EXPECT_TRUE(CaveRequests().empty());
}

// The screen's own X leaves it as the back key does.
TEST_F(GrottoChallengeTest, ItsOwnCloseLeavesTheScreen) {
    ASSERT_TRUE(view_);
    ASSERT_TRUE(PressNamed(view_->gameObject(), "CaveClose"));
    Frames(5);
    EXPECT_FALSE(Stack().Contain(GrottoChallengeView::SceneId));
}

// The cave's and the expedition's rankings name their columns: bare numbers in a row do not tell
// a rank from the layers or stages passed.
class RankingHeadingsTest : public CampaignFixture {};

// Searches depth first, starting with the object itself, and returns the first match or null. The
// pointer does not own the object and is valid no longer than the tree it came from.
engine::GameObject* NamedPart(engine::GameObject& go, const std::string& name) {
    if (go.name() == name) return &go;
    for (auto* child : go.transform().ChildrenRaw())
        if (auto* found = NamedPart(child->gameObject(), name)) return found;
    return nullptr;
}

TEST_F(RankingHeadingsTest, EveryColumnOfTheRankingsRowsHasAHeadingOverIt) {
    struct Case {
        int32_t screen;
        const char* row;
        const char* headings;
    };
    for (const auto& c : {Case{GrottoChallengeView::SceneId, "Rank", "RankHeadings"},
                          Case{97507, "ExpeditionRank", "ExpeditionRankHeadings"}}) {
        // Adds the row's name to a failure message, as both screens run through the same checks.
        SCOPED_TRACE(c.row);
        auto root =
            engine::Template::Parse(uitest::ContentTemplate(c.screen), std::to_string(c.screen))
                ->Instantiate(nullptr);
        ASSERT_TRUE(root);
        auto* row = NamedPart(*root, c.row);
        auto* headings = NamedPart(*root, c.headings);
        ASSERT_TRUE(row && headings);
        // Returns the columns without a heading and how many were looked at. The count of 4 keeps
        // a row with no recognised columns from passing with an empty list.
        const auto columns = layouttest::UnheadedColumns(*row, *headings);
        EXPECT_EQ(columns.unheaded, std::vector<std::string>{});
        EXPECT_EQ(columns.count, 4);
        // The tree was instantiated without a parent, so it is destroyed here before the next
        // screen is built.
        engine::DestroyImmediate(Ref<engine::Object>(root));
    }
}

}  // namespace
}  // namespace qx::features::campaign::test
