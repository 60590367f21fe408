// The skirmish behind the hunt screen on the built content: role models and actions from the
// battle tables, the formation list of the constants, a fixed frame clock and a seeded random
// source, so a run repeats exactly: who stands where, who falls, and where every loot icon starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "battle/engine/creation/QXFRoleTemplates.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "battle/presentation/effects/QXFEffectTemplates.h"
#include "battle/presentation/field/QXFAIFsmRole.h"
#include "battle/presentation/hud/QXFBloodUI.h"
#include "engine/Camera.h"
#include "engine/Layers.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "features/heirs/hunt/ChildHookFightSimulator.h"
#include "features/heirs/hunt/ChildHookView.h"
#include "features/heirs/tests/HeirsFixture.h"
#include "features/heirs/tests/SkirmishStage.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "testing/devserver/HeirsWorld.h"
#include "widgets/FollowTarget.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"

namespace qx::features::heirs::test {
namespace {

using engine::Ref;
using engine::Vector3;

// Compared exactly, without a tolerance, because a replay with the same seed has to reproduce each
// start point and not just come near it.
struct Loot {
    Vector3 at;
    bool operator==(const Loot& o) const {
        return at.x == o.at.x && at.y == o.at.y && at.z == o.at.z;
    }
};

// Each test stores its children before it opens the screen, since the simulation reads them when
// it starts, and then advances the frame clock by hand. Nothing here runs in real time.
class SkirmishTest : public HeirsFixture {
  protected:
    void SetUp() override {
        HeirsFixture::SetUp();
        // This also seeds the random source with 46, so a test that sets no seed of its own still
        // starts from a known one.
        InstallSkirmishStage(loader);
        feed::DropRequests();
    }

    // A failed open is recorded but doesn't stop the test, so callers must check the returned view
    // before using it.
    Ref<ChildHookView> OpenHunt() {
        auto view = Open<ChildHookView>(ChildHookView::SceneId);
        EXPECT_TRUE(view);
        return view;
    }
    static Ref<ChildHookFightSimulator> Sim(ChildHookView& v) {
        auto node = v.RefData()->GetEngineElementSceneObject(ChildHookView::kSkirmish);
        return node ? node->GetComponent<ChildHookFightSimulator>()
                    : Ref<ChildHookFightSimulator>();
    }
    // Entries without a role or model data are skipped, so the result can be shorter than Count
    // for the same team. The order of the simulator's list is kept, and the formation test relies
    // on it.
    static std::vector<int32_t> Models(const ChildHookFightSimulator& s, int32_t team) {
        std::vector<int32_t> out;
        for (const auto& r : s.roles)
            if (r->team == team && r->Role && r->Role->Data()->Data())
                out.push_back(r->Role->Data()->Data()->get_Id());
        return out;
    }
    // Counts every listed entry of the team, fallen ones included as long as they stay in the
    // list.
    static int Count(const ChildHookFightSimulator& s, int32_t team) {
        return static_cast<int>(std::count_if(s.roles.begin(), s.roles.end(),
                                              [team](const auto& r) { return r->team == team; }));
    }
    // The blood numbers shown under the simulator's parent of them.
    static std::vector<Ref<battle::presentation::hud::QXFBloodUI>> BloodNumbers(
        ChildHookFightSimulator& s) {
        // The search includes inactive objects, so callers that care about what is visible must
        // check that themselves.
        auto parent = s.RefData()->GetEngineElementTransform(ChildHookFightSimulator::kBloodParent);
        std::vector<Ref<battle::presentation::hud::QXFBloodUI>> out;
        for (const auto& b :
             parent->gameObject().GetComponentsInChildren<battle::presentation::hud::QXFBloodUI>(
                 true))
            if (b) out.push_back(b);
        return out;
    }
    static int Bloods(ChildHookFightSimulator& s) {
        return static_cast<int>(BloodNumbers(s).size());
    }
    // Records every loot event, and still hands it to the screen.
    static void Record(ChildHookView& v, ChildHookFightSimulator& s, std::vector<Loot>& into) {
        // Assigning the callback replaces the one in place, which is why the event is passed on to
        // the screen by hand. The vector is captured by reference and must outlive the last loot
        // event.
        Ref<ChildHookView> view(&v);
        s.onDropItem = [view, &into](Vector3 p) {
            into.push_back({p});
            if (view) view->OnDropItem(p);
        };
    }
    // Thirty frames make one second. Adding 0.5 before the cast rounds to the nearest frame: 0.5
    // seconds gives 15 frames, 20 seconds give 600.
    static void Seconds(float s) { Frames(static_cast<int>(s * 30 + 0.5f)); }
};

// Each tuple is id, sex and fight image. An image of 0 means none, and the model then follows the
// sex: 2101 for sex 1 and 2201 for sex 0.
void StoreChildren(const std::vector<std::tuple<int32_t, int8_t, int32_t>>& kids) {
    auto list = std::make_shared<GeneralMgr::RecordList>();
    for (const auto& [id, sex, image] : kids) {
        auto g = Child({id, 1000 + id});
        g->set_Sex(sex);
        auto extras =
            std::make_shared<std::vector<std::shared_ptr<msg::UpdateGeneralAttributeResponse>>>();
        if (image) {
            auto e = std::make_shared<msg::UpdateGeneralAttributeResponse>(
                id, static_cast<int16_t>(GeneralAttribute::fight_image));
            e->set_Attribute_value(image);
            extras->push_back(e);
        }
        // Set even when no image was added, so each child carries a list, possibly an empty one.
        g->set_AttributeList(extras);
        list->push_back(g);
    }
    GeneralMgr::Instance().Init(list);
}

TEST_F(SkirmishTest, ChildrenAndAWaveOfThreeGroupsTakeTheFieldFromTheFormationList) {
    // A boy, a girl, and a child with a fight image of its own.
    StoreChildren({{8101, 1, 0}, {8102, 0, 0}, {8103, 0, 2301}});
    auto view = OpenHunt();
    ASSERT_TRUE(view);
    auto sim = Sim(*view);
    ASSERT_TRUE(sim);
    Frames(3);
    EXPECT_TRUE(sim->Running());
    EXPECT_EQ(sim->realChildCount, 3);
    // The third child has sex 0, which alone would give 2201, but its fight image 2301 takes
    // precedence.
    EXPECT_EQ(Models(*sim, 1), (std::vector<int32_t>{2101, 2201, 2301}));
    // Three children: the bandit settings within 5 of 3 are those of 4 and 3 (not 10), in three
    // groups of that count.
    const int bandits = Count(*sim, 2);
    // Both totals are multiples of one count, 3 x 4 or 3 x 3. A wave that drew a setting per
    // group, such as 4 + 4 + 3 = 11, would fail.
    EXPECT_TRUE(bandits == 12 || bandits == 9) << bandits;
    for (const auto& r : sim->roles) EXPECT_EQ(r->Role->TeamId(), r->team);
    // The children stand in their own places under the children's parent.
    std::vector<Vector3> homes;
    for (const auto& r : sim->roles)
        if (r->team == 1) homes.push_back(r->bornPosition);
    ASSERT_EQ(homes.size(), 3u);
    // Height is left out of the comparison: two children that differ only in y would still share
    // one place on the ground.
    for (size_t i = 0; i < homes.size(); ++i)
        for (size_t j = i + 1; j < homes.size(); ++j)
            EXPECT_TRUE(homes[i].x != homes[j].x || homes[i].z != homes[j].z) << i << " " << j;
}

TEST_F(SkirmishTest, AttacksKillBanditsShowBloodNumbersAndThrowLootThatRepeatsWithTheSeed) {
    const auto run = [this](uint32_t seed) {
        // Seeding has to come before the screen opens, because the skirmish draws random numbers
        // from its start on.
        engine::Random::InitState(seed);
        StoreChildren({{8101, 1, 0}, {8102, 0, 0}});
        auto view = OpenHunt();
        auto sim = view ? Sim(*view) : Ref<ChildHookFightSimulator>();
        std::vector<Loot> loot;
        // An empty result here is turned into a failure by the check on the first run's loot.
        if (!sim) return loot;
        Record(*view, *sim, loot);
        int deadSeen = 0, bloodSeen = 0;
        // Forty half-second steps cover 20 seconds of the fight, 600 frames.
        for (int i = 0; i < 40; ++i) {
            Seconds(0.5f);
            // This adds up sightings, not bandits: a body that lies through two samples counts
            // twice. Only whether the sum is above zero has a meaning.
            for (const auto& r : sim->roles) deadSeen += r->team == 2 && !r->Live();
            // The peak is kept because numbers can be gone again by a later sample.
            bloodSeen = std::max(bloodSeen, Bloods(*sim));
            for (const auto& r : sim->roles)
                if (r->team == 1) {
                    EXPECT_TRUE(r->Live()) << "children never fall";
                }
        }
        EXPECT_GT(deadSeen, 0) << "children's blows kill bandits";
        EXPECT_GT(bloodSeen, 0) << "each kill shows a blood number";
        // The screen is closed before the next run, so that the second skirmish starts from a
        // fresh one and no callback reaches this run's vector after it has gone.
        Stack().ClearAll();
        Frames(3);
        return loot;
    };
    const auto first = run(7);
    ASSERT_FALSE(first.empty()) << "finished attacks throw loot";
    // Vector equality covers the number of loot events, their order and their exact positions.
    EXPECT_EQ(run(7), first) << "the same seed, the same skirmish";
}

TEST_F(SkirmishTest, BloodNumbersOfKillsOnOneSpotStandApartNotInOnePile) {
    StoreChildren({{8101, 1, 0}});
    auto view = OpenHunt();
    ASSERT_TRUE(view);
    auto sim = Sim(*view);
    ASSERT_TRUE(sim);
    Frames(3);
    ASSERT_FALSE(sim->roles.empty());
    const auto killed = sim->roles.front();
    const int before = Bloods(*sim);
    // No frame passes between these calls, so the role can't move and all the numbers belong to
    // the same spot.
    for (int i = 0; i < ChildHookFightSimulator::kBloodRows; ++i) sim->OnBlood(killed);
    Frames(3);
    ASSERT_EQ(Bloods(*sim), before + ChildHookFightSimulator::kBloodRows);
    // A set drops equal values, so two numbers at the same height would leave fewer entries than
    // rows.
    std::set<float> rises;
    // Numbers that follow other roles may come from the running fight, so only those attached to
    // the chosen role are measured.
    for (const auto& b : BloodNumbers(*sim))
        if (auto follow = b->gameObject().GetComponent<widgets::FollowTarget>();
            follow && follow->target.Get() == &killed->Role->transform())
            rises.insert(follow->uiOffset.y);
    EXPECT_EQ(rises.size(), static_cast<size_t>(ChildHookFightSimulator::kBloodRows))
        << "each number of the one role in a row of its own";
    // N rows have N - 1 gaps between them, so the span from lowest to highest must be at least
    // that many row heights.
    EXPECT_GE(*rises.rbegin() - *rises.begin(),
              ChildHookFightSimulator::kBloodRowHeight * (ChildHookFightSimulator::kBloodRows - 1));
}

TEST_F(SkirmishTest, TheFieldTakesTheGameLayerAndItsNumbersTheTopLayerAboveTheScreen) {
    StoreChildren({{8101, 1, 0}});
    auto view = OpenHunt();
    ASSERT_TRUE(view);
    auto sim = Sim(*view);
    ASSERT_TRUE(sim);
    Frames(3);
    const int game = engine::LayerMask::NameToLayer("Default");
    const int top = engine::LayerMask::NameToLayer("UI-8");
    // Without this layer the later comparisons with it would prove nothing, so the test stops
    // here.
    ASSERT_GE(top, 0);
    EXPECT_NE(view->gameObject().layer(), game) << "the screen keeps its own UI layer";
    auto box = view->RefData()->GetEngineElementSceneObject(ChildHookView::kBox);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->layer(), view->gameObject().layer());
    EXPECT_EQ(sim->gameObject().layer(), game);
    ASSERT_FALSE(sim->roles.empty());
    for (const auto& r : sim->roles) EXPECT_EQ(r->Role->gameObject().layer(), game);
    auto& t = *sim->RefData();
    auto panel = t.GetEngineElementSceneObject(ChildHookFightSimulator::kPanel);
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->layer(), top);
    EXPECT_EQ(t.GetEngineElementSceneObject(ChildHookFightSimulator::kBloodParent)->layer(), top);
    // Cameras of greater depth draw later and so on top. The field's camera must sit one above the
    // screen's and the numbers' camera one above that, otherwise the screen would cover the fight
    // or the fight its numbers.
    const auto depth = [&t](int32_t id) {
        return t.GetEngineElementSceneObject(id)->GetComponent<engine::Camera>()->depth;
    };
    const float ui = view->GetUICam()->gameObject().GetComponent<engine::Camera>()->depth;
    EXPECT_FLOAT_EQ(depth(ChildHookFightSimulator::kGameCamera), ui + 1);
    EXPECT_FLOAT_EQ(depth(ChildHookFightSimulator::kUICamera), ui + 2);
}

TEST_F(SkirmishTest, WithoutChildrenSubstitutesOfBothModelsStrikeWithTheDefaultAction) {
    StoreChildren({});
    auto view = OpenHunt();
    ASSERT_TRUE(view);
    auto sim = Sim(*view);
    ASSERT_TRUE(sim);
    Frames(3);
    EXPECT_EQ(sim->realChildCount, 3) << "the template's substitute count";
    const auto models = Models(*sim, 1);
    ASSERT_EQ(models.size(), 3u);
    // Which of the two models a substitute gets is not fixed by the test, so only membership is
    // checked.
    for (int32_t m : models) EXPECT_TRUE(m == 2101 || m == 2201) << m;
    for (const auto& r : sim->roles) {
        if (r->team != 1) continue;
        // With no skills of their own, the substitutes reach GetSkillId's default, 120.
        EXPECT_TRUE(r->skillIds.empty());
        EXPECT_EQ(r->GetSkillId(), 120);
    }
}

TEST_F(SkirmishTest, WavesStopAtTheCapAndTheTimeScaleIsLeftAlone) {
    StoreChildren({{8101, 1, 0}});
    // Set before the screen opens, so that a change made while starting or running the skirmish
    // would show in the check at the end.
    engine::Time::set_timeScale(0.5f);
    auto view = OpenHunt();
    ASSERT_TRUE(view);
    auto sim = Sim(*view);
    ASSERT_TRUE(sim);
    // The cap is lowered so that 20 seconds are enough to reach it.
    sim->maxEnemyCount = 20;
    // Nobody strikes: the field only fills.
    sim->fovDistance = 0;
    Seconds(20);
    const int bandits = Count(*sim, 2);
    EXPECT_GE(bandits, 20) << "waves come while fewer than the cap stand";
    // A wave can start at 19 bandits at the latest and adds at most three groups of 10, so 49 is
    // the highest possible count.
    EXPECT_LT(bandits, 20 + 3 * 10) << "a wave only starts below the cap";
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.5f);
    // The time scale is global and would carry over into later tests.
    engine::Time::set_timeScale(1);
}

TEST_F(SkirmishTest, ClosingTheScreenGivesEveryRoleBackAndStopsTheClock) {
    StoreChildren({{8101, 1, 0}, {8102, 0, 0}});
    auto view = OpenHunt();
    ASSERT_TRUE(view);
    auto sim = Sim(*view);
    ASSERT_TRUE(sim);
    Frames(3);
    // The roles are collected before the clear, because afterwards the simulator's records no
    // longer point to them.
    std::vector<Ref<battle::QXFAIRole>> given;
    for (const auto& r : sim->roles) given.push_back(r->Role);
    ASSERT_FALSE(given.empty());
    // Copying the list keeps the records themselves alive once the simulator has emptied its own,
    // so their role links can still be read.
    std::vector<std::shared_ptr<ChildHookFightSimulateRole>> held = sim->roles;
    sim->Clear();
    EXPECT_FALSE(sim->Running());
    EXPECT_TRUE(sim->roles.empty());
    for (const auto& r : held) EXPECT_FALSE(r->Role);
    Frames(1);
    for (const auto& role : given)
        EXPECT_TRUE(!role || !role->gameObject().activeInHierarchy()) << "back in its pool";
    // Gives a clock that was still running time to bring a new wave.
    Seconds(2);
    EXPECT_TRUE(sim->roles.empty()) << "no wave after the clear";
}

TEST_F(SkirmishTest, AFormationWithoutOffsetsPlacesNobodyAndNoSettingsStartNothing) {
    StoreChildren({{8101, 1, 0}});
    auto view = OpenHunt();
    ASSERT_TRUE(view);
    auto sim = Sim(*view);
    ASSERT_TRUE(sim);
    // Opening the screen has already started a skirmish; it is cleared so that its roles don't
    // enter the counts below.
    sim->Clear();
    // A Wedge of angle 0 gives no offsets: no child past the last (none).
    sim->formations = {{SimulateFormationSetting::Child, 1, 1000, 0, 1, 0, 0},
                       {SimulateFormationSetting::Enemy, 0, 1000, 0, 2, 2302, 122}};
    sim->StartSimulate();
    Frames(3);
    EXPECT_EQ(Count(*sim, 1), 0);
    EXPECT_EQ(Count(*sim, 2), 6) << "three groups of two bandits";
    sim->Clear();
    // This simulator is added straight to the screen's object, apart from the one in the template,
    // and gets nothing but a child setting.
    auto bare = view->gameObject().AddComponent<ChildHookFightSimulator>();
    bare->formations = {{SimulateFormationSetting::Child, 0, 1000, 0, 1, 0, 0}};
    bare->StartSimulate();
    Frames(3);
    EXPECT_TRUE(bare->Running()) << "a setting of either kind is enough to start";
    EXPECT_EQ(Count(*bare, 2), 0) << "no bandit setting: empty waves";
}

TEST_F(SkirmishTest, EachSearchOfAPassSeesTheClaimsMadeBeforeItInThatPass) {
    StoreChildren({{8101, 1, 0}, {8102, 0, 0}, {8103, 1, 0}});
    auto view = OpenHunt();
    ASSERT_TRUE(view);
    auto sim = Sim(*view);
    ASSERT_TRUE(sim);
    Frames(3);
    // With fewer bandits than children, two children would have to share one, and the check for
    // double claims below would fail without cause.
    ASSERT_GE(Count(*sim, 2), Count(*sim, 1));
    // Every bandit within reach: each child takes the nearest bandit nobody has claimed yet.
    sim->fovDistance = 1000;
    // Passes are stepped directly, without frames in between, so the claims are inspected right
    // after the pass that made them. Repeating it shows that claims stay distinct when earlier
    // ones already exist.
    for (int pass = 0; pass < 3; ++pass) {
        SCOPED_TRACE(pass);
        sim->StepPass();
        std::vector<ChildHookFightSimulateRole*> taken;
        for (const auto& r : sim->roles) {
            if (r->team != 1) continue;
            auto target = r->mTarget.lock();
            ASSERT_TRUE(target) << "a child without a target";
            EXPECT_EQ(target->team, 2);
            // The link must hold in both directions: the child's mTarget names the bandit, and the
            // bandit's mAttack names that same child.
            EXPECT_EQ(target->mAttack.lock(), r) << "the claim is the child's";
            EXPECT_EQ(std::count(taken.begin(), taken.end(), target.get()), 0)
                << "two children on one bandit while others stand unclaimed";
            taken.push_back(target.get());
        }
        // Between passes the places are read afresh: a role is where it stands.
        for (const auto& r : sim->roles) {
            const auto at = r->Role->transform().position();
            const auto p = r->Position();
            EXPECT_TRUE(at.x == p.x && at.y == p.y && at.z == p.z);
        }
    }
}

// Where the field's numbers float and its loot starts, against the hunt screen's own texts, on
// the usual screen and on a wide one: kills happen all over the field, so every number of a long
// run stands over its role, clear of the captions and the task rows, and every loot icon starts
// on the stage.
TEST_F(SkirmishTest, NumbersAndLootStayInTheFieldClearOfTheScreensTexts) {
    for (const auto& [w, h] : {std::pair{1280, 720}, std::pair{1600, 720}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        // The resolution is set before the screen opens, so the layout is built for the size under
        // test.
        engine::Screen::SetResolution(w, h);
        engine::Random::InitState(11);
        StoreChildren({{8101, 1, 0}, {8102, 0, 0}});
        devserver::HeirsWorld world;
        auto view = OpenHunt();
        ASSERT_TRUE(view);
        Serve(world, "Captain");
        auto sim = Sim(*view);
        ASSERT_TRUE(sim);
        std::vector<Loot> loot;
        Record(*view, *sim, loot);
        const auto& root = view->transform();
        const auto& field = sim->transform();
        // Walks up the parents and counts a transform as under itself. It keeps the field's own
        // labels out of the list of screen texts.
        const auto under = [](const engine::Transform& t, const engine::Transform& above) {
            for (const engine::Transform* p = &t; p; p = p->parent().Get())
                if (p == &above) return true;
            return false;
        };
        // The comparisons are strict, so boxes that only touch don't meet: one from 0 to 10 and
        // one from 10 to 20 pass.
        const auto meet = [](const widgets::Bounds& a, const widgets::Bounds& b) {
            return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
        };
        int numbers = 0;
        // 120 steps of 5 frames make 600 frames, 20 seconds of fighting.
        for (int step = 0; step < 120; ++step) {
            Frames(5);
            // Gathered anew at each step, because the screen's texts can change or move while the
            // fight goes on.
            std::vector<std::pair<std::string, widgets::Bounds>> texts;
            for (const auto& l : view->gameObject().GetComponentsInChildren<widgets::Label>(false))
                if (l && !under(l->transform(), field) && !l->text().empty())
                    texts.emplace_back(l->text(), widgets::CalculateRelativeWidgetBounds(root, *l));
            for (const auto& b : BloodNumbers(*sim)) {
                if (!b->gameObject().activeInHierarchy()) continue;
                if (auto follow = b->gameObject().GetComponent<widgets::FollowTarget>()) {
                    // If the number already stands over its role, updating it again leaves it in
                    // place. A shift in x or y means that it had been lagging behind or was placed
                    // elsewhere.
                    const Vector3 was = b->transform().position();
                    follow->UpdatePosition();
                    const Vector3 is = b->transform().position();
                    EXPECT_TRUE(was.x == is.x && was.y == is.y)
                        << "a number away from its role: " << was.x << "," << was.y;
                }
                for (const auto& l :
                     b->gameObject().GetComponentsInChildren<widgets::Label>(false)) {
                    // Labels that are empty or have all but faded out can't hide a text, so they
                    // are neither checked nor counted.
                    if (!l || l->text().empty() || l->alpha() <= 0.01f) continue;
                    const auto at = widgets::CalculateRelativeWidgetBounds(root, *l);
                    ++numbers;
                    for (const auto& [text, box] : texts)
                        EXPECT_FALSE(meet(at, box)) << l->text() << " at " << at.center().x << ","
                                                    << at.center().y << " over \"" << text << "\"";
                }
            }
        }
        // Without a single visible number the overlap checks above would pass without testing
        // anything.
        EXPECT_GT(numbers, 0) << "the field fought";
        ASSERT_FALSE(loot.empty());
        for (const auto& l : loot) {
            // Loot is recorded in world space; in the screen's local space it can be held against
            // the stage's half size of 640 by 360, less a margin of 20. The same limits, 620 and
            // 340, apply on the wide screen, so the extra width doesn't count as stage.
            const Vector3 at = root.InverseTransformPoint(l.at);
            EXPECT_LE(std::abs(at.x), 640 - 20) << at.x << "," << at.y << " off the stage";
            EXPECT_LE(std::abs(at.y), 360 - 20) << at.x << "," << at.y << " off the stage";
        }
        // Closes this round's screen before the next resolution is set, and before the loot vector
        // it reports to goes out of scope.
        Stack().ClearAll();
        Frames(3);
    }
    // The resolution is shared by the whole process, so the usual one is put back for later tests.
    engine::Screen::SetResolution(1280, 720);
}

}  // namespace
}  // namespace qx::features::heirs::test
