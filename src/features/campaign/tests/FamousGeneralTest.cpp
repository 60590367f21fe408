/*
 * Checks the famous general ladder, from the rules for locks and buttons to the screen with its
 * enemy panel and sweep chooser. Builders make generals, enemies and award boxes, and the fixture
 * opens the view for a level 20 player. A test usually fills the ladder, opens a card's panel,
 * chooses an enemy and presses the action, then compares the requests sent. The panel loads and
 * animates over frames, so the tests wait on conditions with a limit instead of reading it at
 * once.
 */
#include <cmath>
#include <string>
#include <vector>

#include "features/campaign/challenges/FamousGeneral.h"
#include "features/campaign/challenges/Sweeping.h"
#include "features/campaign/tests/CampaignFixture.h"
#include "framework/QXServices.h"
#include "protocol/FamousGeneralRequest.h"
#include "protocol/QX8_ResourceResponse.h"
#include "ui/framework/FormationSeams.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/toolkit/item/ItemData6.h"
#include "widgets/Panel.h"
#include "widgets/Scroll.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx::features::campaign::test {
namespace {

using engine::Ref;
using Ext = QXRefDataExtension;
constexpr int16_t kLevel = 3, kFamousAnswer = 326;

// Box states used here: 1 is ready to claim and 2 is already claimed.
BoxPtr Box(int32_t id, int8_t state) {
    return std::make_shared<msg::QX8_AwardBoxRensponse>(id, 300100, std::string("Box"), state);
}

// State 0 means not reached, 1 open to fight and 2 beaten. A negative box leaves the enemy without
// an award box; otherwise the box id is ten times the enemy's id, so a claim for enemy 11 names
// award 110.
EnemyPtr Enemy(int32_t id, int32_t parent, int8_t state, int32_t stars, int8_t box = -1) {
    auto e = std::make_shared<msg::ChildFamousGeneral>(id, parent, "Enemy " + std::to_string(id),
                                                       300101, state, stars);
    e->set_Need_food(25);
    e->set_Prohibit_json(std::string(""));
    using Drops = std::vector<std::shared_ptr<msg::QX8_ResourceResponse>>;
    auto drop = std::make_shared<msg::QX8_ResourceResponse>(static_cast<int8_t>(1));
    drop->set_Resource(std::string("Grain"));
    drop->set_Num(5);
    e->set_DropResource(std::make_shared<Drops>(Drops{drop}));
    if (box >= 0) e->set_AwardBox(Box(id * 10, box));
    return e;
}

// Being open and meeting the required level are separate conditions: a general may be open and
// still be kept from the player by its level.
FamousPtr Famous(int32_t id, bool open, int32_t level, std::vector<EnemyPtr> enemies = {},
                 std::vector<BoxPtr> boxes = {}) {
    auto f = std::make_shared<msg::FamousGeneral>(id, "Famous " + std::to_string(id),
                                                  std::string("desc"), 310001);
    f->set_IsOpen(open);
    f->set_RequiredLevel(level);
    f->set_ChildFamousGeneralList(std::make_shared<std::vector<EnemyPtr>>(std::move(enemies)));
    f->set_AwardBoxList(std::make_shared<std::vector<BoxPtr>>(std::move(boxes)));
    return f;
}

// Kind 0 is the first ladder, which the view builds over several frames, and kind 1 a later
// update. The times are the challenges left out of five.
msg::FamousGeneralResponse Ladder(int8_t kind, std::vector<FamousPtr> list, int32_t times = 3) {
    msg::FamousGeneralResponse r;
    r.set_ReqType(kind);
    r.set_FamousGeneralList(std::make_shared<std::vector<FamousPtr>>(std::move(list)));
    r.set_Times(times);
    r.set_Max_times(5);
    r.set_Dungeon_id(2);
    return r;
}

// The fields of one request as plain values. The defaulted comparison lets whole lists be checked
// at once, order included.
struct Asked {
    int8_t kind;
    int32_t general, parent, award, count;
    bool operator==(const Asked&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Asked& a) {
    // The kind is a one-byte integer, which a stream would print as a character, so it is widened
    // to show as a number in failure messages.
    return o << "{" << int(a.kind) << " " << a.general << " " << a.parent << " " << a.award << " "
             << a.count << "}";
}

// Requests are removed as they are read, so each call lists only what was sent since the one
// before.
std::vector<Asked> FamousRequests() {
    std::vector<Asked> out;
    for (const auto& rw : feed::TakeRequests())
        if (auto r = std::dynamic_pointer_cast<msg::FamousGeneralRequest>(rw->request))
            out.push_back({r->get_ReqType(), r->get_General_id(), r->get_Parent_general_id(),
                           r->get_Award_id(), r->get_Clear_up_time()});
    return out;
}

class FakeOpener : public IFormationPanelOpener {
  public:
    std::vector<FormationPanelSetup> opened;
    void Open(FormationPanelSetup setup) override { opened.push_back(std::move(setup)); }
    int64_t LastFightPower() const override { return 0; }
};

TEST(FamousGeneralRulesTest, LockTextActionAndButton) {
    // The previous famous general: all reached, one box ready -> 20809; else 20808.
    auto ready = Famous(1, true, 1, {Enemy(11, 1, 2, 3, 1), Enemy(12, 1, 1, 0)});
    auto waiting = Famous(1, true, 1, {Enemy(11, 1, 2, 3, 2), Enemy(12, 1, 0, 0, 1)});
    struct Case {
        int32_t level;
        FamousPtr card, previous;
        int32_t format;
    };
    // The level is tested first: level 5 against 10 gives 20802 although the general is open. At
    // level 20 an open one gives 0, no lock. A closed one depends on its predecessor: in "waiting"
    // a box is ready, but enemy 12 hasn't been reached, so it stays at 20808, as it does with no
    // enemies or no predecessor.
    for (const Case& c :
         {Case{5, Famous(2, true, 10), ready, 20802},  // open, but the level
          Case{20, Famous(2, true, 10), ready, 0}, Case{20, Famous(2, false, 10), ready, 20809},
          Case{20, Famous(2, false, 10), waiting, 20808},
          Case{20, Famous(2, false, 10), Famous(1, true, 1), 20808},
          Case{20, Famous(2, false, 10), nullptr, 20808}})
        EXPECT_EQ(FamousLockFormat(c.level, *c.card, c.previous), c.format) << c.level;

    struct Act {
        int8_t state;
        int32_t stars, times;
        FamousAction action;
        FamousButton button;
    };
    // Fewer than three stars always lead to the formation, even after a win. With three stars the
    // times left decide: none means a direct fight, two mean a sweep. The button ignores the
    // times, so both three-star rows expect {3, true}.
    for (const Act& a : {Act{0, 0, 3, FamousAction::None, {1, false}},
                         Act{1, 0, 3, FamousAction::Formation, {1, true}},
                         Act{2, 2, 3, FamousAction::Formation, {2, true}},
                         Act{2, 3, 0, FamousAction::Fight, {3, true}},
                         Act{2, 3, 2, FamousAction::Sweep, {3, true}}}) {
        auto e = Enemy(1, 1, a.state, a.stars);
        EXPECT_EQ(FamousEnemyAction(*e, a.times), a.action) << int(a.state) << " " << a.stars;
        EXPECT_EQ(FamousEnemyButton(*e), a.button) << int(a.state) << " " << a.stars;
    }
}

class FamousGeneralTest : public CampaignFixture {
  protected:
    void SetUp() override {
        CampaignFixture::SetUp();
        for (int32_t id :
             {FamousGeneralView::SceneId, SuppressSendTip::SceneId, 9999998, 100010000})
            loader->Add(id, uitest::ContentTemplate(id));
        opener_ = std::make_shared<FakeOpener>();
        QXServices::Instance().Regist<IFormationPanelOpener>(opener_);
        // The level is set before the view opens. Level 20 lies between the requirements used
        // later, 1 and 40, so the third general in Fill stays locked by level.
        Attribute(kLevel, 20);
        Attribute(10, 500);
        // Cleared before opening rather than after, so the ladder request that the view sends on
        // opening is still there for a test to see.
        feed::DropRequests();
        view_ = Open<FamousGeneralView>(FamousGeneralView::SceneId);
        ASSERT_TRUE(view_);
    }
    // Three famous generals: the first open with an enemy beaten with two stars, one with three
    // and one to fight; the second kept closed; the third above the player's level.
    void Fill(int32_t times = 3) {
        // Removes the opening request, so a test that fills the ladder sees only what its own
        // actions send.
        feed::DropRequests();
        Route(kFamousAnswer,
              Ladder(0,
                     {Famous(1, true, 1,
                             {Enemy(11, 1, 2, 2, 1), Enemy(12, 1, 2, 3, 2), Enemy(13, 1, 1, 0)},
                             {Box(101, 1)}),
                      Famous(2, false, 1), Famous(3, true, 40)},
                     times));
        Frames(5);
    }
    // Takes the card's index from zero, presses it and waits up to 120 steps until the panel
    // exists, is active and has an enemy chosen. The further twenty frames let it settle. The
    // result may be empty if the wait runs out, so callers assert it first.
    Ref<FamousGeneralDetailView> OpenPanel(int32_t card) {
        view_->Items()[card]->OnFunction(1);
        ::qx::testing::StepUntil(
            [&] {
                auto d = view_->Items()[card]->detailView;
                return d && d->gameObject().activeSelf() && d->Current();
            },
            120, scenetest::kFrame);
        Frames(20);
        return view_->Items()[card]->detailView;
    }

    Ref<FamousGeneralView> view_;
    std::shared_ptr<FakeOpener> opener_;
};

TEST_F(FamousGeneralTest, TheFirstLadderArrivesSixCardsAFrameThenScrollsToTheOpenOne) {
    EXPECT_EQ(FamousRequests(), (std::vector<Asked>{{0, 0, 0, 0, 0}}));
    std::vector<FamousPtr> list;
    for (int32_t i = 1; i <= 13; ++i) list.push_back(Famous(i, i <= 4, 1));
    Route(kFamousAnswer, Ladder(0, list));
    // The first count is taken before any frame has run, so six cards are due at once. The next
    // frame brings twelve, the one after the thirteenth, and the last shows that none is added
    // beyond the list.
    std::vector<size_t> counts{view_->Items().size()};
    for (int i = 0; i < 3; ++i) {
        Frames(1);
        counts.push_back(view_->Items().size());
    }
    EXPECT_EQ(counts, (std::vector<size_t>{6, 12, 13, 13}));
    for (size_t i = 0; i < view_->Items().size(); ++i)
        EXPECT_EQ(view_->Items()[i]->Index, static_cast<int32_t>(i));
    // The card before the last open one (the fourth, index 3): 320 a card.
    EXPECT_EQ(view_->LastOffset(), -320.0f * 2);
    EXPECT_EQ(Ext::GetText(*view_->RefData(), FamousGeneralView::kTimes), "Challenges left: 3/5");

    // A later list binds every card at once.
    Route(kFamousAnswer, Ladder(1, {Famous(1, true, 1), Famous(2, true, 1)}));
    // Read without stepping a frame, since a later list must not be spread over frames like the
    // first.
    ASSERT_GE(view_->Items().size(), 2u);
    EXPECT_TRUE(view_->Items()[1]->IsOpen());
}

TEST_F(FamousGeneralTest, ClosedCardsSayWhatOpensThem) {
    Attribute(kLevel, 20);
    Fill();
    const auto& cards = view_->Items();
    ASSERT_EQ(cards.size(), 3u);
    EXPECT_TRUE(cards[0]->IsOpen());
    // Two stars and three stars add up to five; the third enemy is still unbeaten and adds none.
    EXPECT_EQ(cards[0]->Stars(), 5);
    // Every enemy of the first reached and one of their boxes ready: claim it first.
    EXPECT_EQ(Ext::GetText(*cards[1]->RefData(), FamousGeneralItem::kLock),
              "Claim the awards of Famous 1 first");
    // The third general is open in the data, but level 20 is below its 40, so the level text wins.
    EXPECT_EQ(Ext::GetText(*cards[2]->RefData(), FamousGeneralItem::kLock), "Opens at level 40");
    EXPECT_FALSE(cards[2]->IsOpen());
}

TEST_F(FamousGeneralTest, ThePanelSelectsTheEnemyToFightAndItsActionFollowsItsStars) {
    Fill(2);
    auto panel = OpenPanel(0);
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->Items().size(), 3u);
    // The last enemy that can be fought is chosen.
    EXPECT_EQ(panel->Current()->QXThriftData()->get_General_id(), 13);
    EXPECT_EQ(Ext::GetText(*panel->RefData(), FamousGeneralDetailView::kTitle),
              "The generals of Famous 1");
    panel->OnFunction();
    ASSERT_EQ(opener_->opened.size(), 1u);
    EXPECT_EQ(opener_->opened[0].embattleType, FamousGeneralDetailView::kFamousFight);
    // The formation panel only prepares the fight. The request goes out when onSend runs: kind 1,
    // enemy 13, parent 1.
    opener_->opened[0].onSend();
    EXPECT_EQ(FamousRequests(), (std::vector<Asked>{{1, 13, 1, 0, 0}}));

    // Three stars with two left: the count chooser bounded by them, sending the sweep.
    panel->UpdateGeneral(panel->Items()[1]);
    auto food = panel->RefData()->GetEngineElementSceneObject(FamousGeneralDetailView::kFood);
    ASSERT_TRUE(food);
    EXPECT_TRUE(food->activeSelf());
    EXPECT_EQ(Ext::GetText(*panel->RefData(), FamousGeneralDetailView::kFood), "25");
    panel->OnFunction();
    ASSERT_TRUE(::qx::testing::StepUntil([&] { return Stack().Contain(SuppressSendTip::SceneId); },
                                         60, scenetest::kFrame));
    Frames(3);
    auto v = Stack().Get(SuppressSendTip::SceneId);
    // The stack returns a general view, so the cast both finds the chooser's own methods and
    // proves that the right kind of view was opened.
    auto* chooser = v ? dynamic_cast<SuppressSendTip*>(v.Get()) : nullptr;
    ASSERT_TRUE(chooser);
    // The bound comes from the two challenges left, not from the daily five.
    EXPECT_EQ(chooser->MaxCount(), 2);
    chooser->OnClickAdd();
    chooser->OnClickAdd();
    EXPECT_EQ(chooser->Count(), 2);
    chooser->OnClickSend();
    // The sweep is one request of kind 3 with the chosen count in its last field, not one request
    // for each run.
    EXPECT_EQ(FamousRequests(), (std::vector<Asked>{{3, 12, 1, 0, 2}}));

    // The enemy's box: ready or claimed sends the claim, not yet ready only previews.
    panel->Items()[0]->OnFunction(2);
    panel->Items()[1]->OnFunction(2);
    EXPECT_EQ(FamousRequests(), (std::vector<Asked>{{2, 11, 1, 110, 0}, {2, 12, 1, 120, 0}}));
}

// The panel's back covers the card: its drop cells must draw above it, and its pointer must stand
// over the chosen enemy once the strip has been laid out.
TEST_F(FamousGeneralTest, ThePanelsDropsShowAboveItsBackAndItsPointerOverTheChosenEnemy) {
    Fill(2);
    auto panel = OpenPanel(0);
    ASSERT_TRUE(panel);
    auto table = panel->RefData();
    // The back: the widest sprite of the panel's own.
    int back = 0, widest = 0;
    // Only sprites directly under the panel count, so a wide picture deeper inside a card can't be
    // taken for the back. Its depth is kept along with its width for the comparison below.
    for (auto& s : panel->gameObject().GetComponentsInChildren<widgets::Sprite>(false))
        if (s->transform().parent() == &panel->transform() && s->width() > widest) {
            widest = s->width();
            back = s->depth();
        }
    auto mount = table->GetEngineElementTransform(FamousGeneralDetailView::kAwards);
    ASSERT_TRUE(mount);
    // The drop cells arrive some frames after the panel, so depths are read only once the first
    // cell is there.
    ASSERT_TRUE(::qx::testing::StepUntil(
        [&] { return !mount->gameObject().GetComponentsInChildren<ItemData6>(false).empty(); }, 60,
        scenetest::kFrame));
    size_t cells = 0;
    for (auto& w : mount->gameObject().GetComponentsInChildren<widgets::Widget>(false)) {
        // The search also returns a widget on the mount itself, which isn't a cell and has no need
        // to lie above the back.
        if (&w->transform() == mount.Get()) continue;
        ++cells;
        EXPECT_GT(w->depth(), back) << w->gameObject().name();
    }
    // Without this check the loop would pass with no cells at all.
    EXPECT_GT(cells, 0u);
    auto pointer = table->GetEngineElementTransform(FamousGeneralDetailView::kPointer);
    ASSERT_TRUE(pointer);
    // The panel opens with the last enemy chosen, so going to the first and then back to the third
    // makes the pointer move both times.
    for (size_t i : {size_t{0}, size_t{2}}) {
        auto enemy = panel->Items()[i];
        panel->UpdateGeneral(enemy);
        Frames(2);
        auto box = enemy->RefData()->GetEngineElementTransform(FamousGeneralIEnemytem::kBoxGroup);
        ASSERT_TRUE(box);
        // The box sits under another parent than the pointer, so its world position is first
        // brought into the pointer's parent space. Half a unit is allowed for rounding.
        EXPECT_NEAR(pointer->localPosition().x,
                    pointer->parent()->InverseTransformPoint(box->position()).x, 0.5f)
            << "enemy " << i;
    }
}

TEST_F(FamousGeneralTest, ThreeStarsWithoutTimesFightAtOnceAndBackClosesOnlyThePanel) {
    Fill(0);
    auto panel = OpenPanel(0);
    ASSERT_TRUE(panel);
    panel->UpdateGeneral(panel->Items()[1]);
    panel->OnFunction();
    // With no challenges left the fight request goes out straight from the press, and the
    // formation opener is never called.
    EXPECT_EQ(FamousRequests(), (std::vector<Asked>{{1, 12, 1, 0, 0}}));
    EXPECT_TRUE(opener_->opened.empty());

    view_->OnBack();
    // The card lets go of its panel only when the closing animation ends, hence the wait. The
    // local reference still holds the panel, which is expected to be inactive by then.
    ASSERT_TRUE(::qx::testing::StepUntil([&] { return !view_->Items()[0]->detailView; }, 120,
                                         scenetest::kFrame));
    EXPECT_FALSE(panel->gameObject().activeSelf());
    Frames(5);
    EXPECT_TRUE(Stack().Contain(FamousGeneralView::SceneId));
    // With the panel gone, the same call now leaves the whole screen.
    view_->OnBack();
    EXPECT_TRUE(::qx::testing::StepUntil(
        [&] { return !Stack().Contain(FamousGeneralView::SceneId); }, 60, scenetest::kFrame));
}

// The ends of the panel's animations: opening brings the panel's second child towards the middle
// of the view, closing springs the ladder back within its bounds across.
TEST_F(FamousGeneralTest, ThePanelsAnimationEndsCentreItAndKeepTheLadderInBounds) {
    Fill();
    auto panel = OpenPanel(0);
    ASSERT_TRUE(panel);
    ASSERT_GT(panel->transform().childCount(), 1);
    auto clip = view_->RefData()->ProbeEngineElement<widgets::Panel>(FamousGeneralView::kPanel);
    auto sv = view_->RefData()->ProbeEngineElement<widgets::ScrollView>(FamousGeneralView::kPanel);
    ASSERT_TRUE(clip);
    ASSERT_TRUE(sv);
    // Measures sideways only, in the clip panel's own space, how far the panel's second child is
    // from the middle of the visible area.
    auto offCentre = [&] {
        const auto at =
            clip->transform().InverseTransformPoint(panel->transform().GetChild(1)->position());
        return std::abs(at.x - clip->finalClipCenter().x);
    };
    // Pushes the ladder aside first, so that centring has a distance to make up and the smaller
    // value afterwards means something.
    sv->MoveRelative(engine::Vector3(-400, 0, 0));
    const float pushed = offCentre();
    // Calls the end of the opening animation directly, so the result doesn't depend on the
    // animation's length.
    view_->OpenMoveEndProcess();
    Frames(2);
    EXPECT_LT(offCentre(), pushed);

    sv->MoveRelative(engine::Vector3(3000, 0, 0));
    // True means that the ladder had to be moved, which proves that a push of 3000 leaves the
    // bounds. As the check itself puts the ladder back, the push is repeated before the closing
    // step.
    ASSERT_TRUE(sv->RestrictWithinBounds(true, true, false));  // out, and put back at once
    sv->MoveRelative(engine::Vector3(3000, 0, 0));
    view_->CloseMoveEndProcess();
    ::qx::testing::StepSeconds(2);
    // False means that nothing was left to put back, so the spring had already returned the ladder
    // within the two seconds.
    EXPECT_FALSE(sv->RestrictWithinBounds(true, true, false));
}

// The screen's own X leaves it as the back key does.
TEST_F(FamousGeneralTest, ItsOwnCloseLeavesTheScreen) {
    ASSERT_TRUE(view_);
    // Presses the object by its name instead of calling OnBack, so the button's own wiring is part
    // of what is tested.
    ASSERT_TRUE(PressNamed(view_->gameObject(), "FamousClose"));
    Frames(5);
    EXPECT_FALSE(Stack().Contain(FamousGeneralView::SceneId));
}

}  // namespace
}  // namespace qx::features::campaign::test
