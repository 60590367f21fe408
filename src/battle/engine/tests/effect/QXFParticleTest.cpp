/*
 * Checks the life of a battle effect: the harm events it raises, its timers and return to the
 * pool, its particle caps, its owner and tag lists, and its outline colour. Most tests load an
 * effect through the pool, change it, step frames and then look at the effect or at the pool's
 * cached count. Reuse is a recurring theme: an effect that comes back out is the same object, so
 * harm, index and timers of the earlier use must be gone. Timer checks look once before the due
 * time and once after it, at 0.1 seconds a frame.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "EffectTestSupport.h"
#include "battle/engine/role/QXFAIRole.h"
#include "framework/PoolMgr.h"
#include "network/QXFPS.h"
#include "ui/framework/QXRefData.h"
#include "ui/toolkit/tests/ConstTestSupport.h"

namespace qx::battle::effecttest {
namespace {

// A harm entry that carries nothing but its target id, which is enough to recognise it in an
// event.
HarmRecord Entry(int32_t target) { return std::make_shared<msg::HarmTargetResponse>(target); }

// One attack target with one harm entry, both for the same id.
std::vector<QXFRoleHarmData> List(int32_t target) {
    QXFRoleHarmData data;
    data.AttackTarget = std::make_shared<msg::AttackTarget>(target);
    data.Harms = std::make_shared<std::vector<HarmRecord>>(1, Entry(target));
    return {data};
}

// The harm events: which one an effect raises on a hit and on an immediate trigger, for each
// kind of harm it holds, and what they carry.
TEST_F(EffectTest, HitsAndImmediateTriggersRaiseOneHarmEventForWhatTheEffectHolds) {
    // The two expected ids are either both set or both empty; the check below reads onImmed
    // whenever onHit is set.
    struct Case {
        const char* name;
        bool single, list;
        std::optional<int32_t> onHit, onImmed;
    };
    const Case cases[] = {
        {"single entry", true, false, GameEventConst::FINGHT_HURT_PROCESS,
         GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER},
        {"harm list", false, true, GameEventConst::FINGHT_HURT_PROCESS_TEAM,
         GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER_TEAM},
        {"both: the entry wins", true, true, GameEventConst::FINGHT_HURT_PROCESS,
         GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER},
        {"neither", false, false, std::nullopt, std::nullopt},
    };
    auto targetGo = GameObject::Create("target");
    targetGo->AddComponent<QXRefData>();
    auto target = targetGo->AddComponent<QXFAIRole>();
    // The effect is aimed at a child that has no role of its own, so TargetRole must find the role
    // on the object above it.
    auto limb = GameObject::Create("limb");
    limb->transform().SetParent(&targetGo->transform(), false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto effect = LoadEffect(1);
        ASSERT_TRUE(effect);
        effect->SetTargetObject(limb);
        EXPECT_EQ(effect->TargetRole(), target);
        // The entry uses target 7 and the list target 8, so the parameters show which of the two
        // an event carries.
        auto entry = Entry(7);
        if (c.single) effect->SetHarmData(entry);
        if (c.list) effect->SetHarmData(List(8));
        // The recorder keeps events from case to case, so it is emptied before each one. Switching
        // the trigger to false must then raise nothing.
        events.seen.clear();
        effect->SetIsImmedTrigger(false);
        EXPECT_TRUE(events.seen.empty());
        effect->OnHitTarget();
        effect->SetIsImmedTrigger(true);
        std::vector<int32_t> ids;
        for (const auto& e : events.seen) ids.push_back(e.id);
        std::vector<int32_t> want;
        // Order counts: the hit comes first, the immediate trigger second. With no harm held, the
        // expected list stays empty.
        if (c.onHit) want = {*c.onHit, *c.onImmed};
        EXPECT_EQ(ids, want);
        for (const auto& e : events.seen) {
            // A single entry travels with the target role, as two parameters; a list travels
            // alone. The any_cast types must match exactly, as a different stored type throws.
            if (c.single) {
                ASSERT_EQ(e.param.size(), 2u);
                EXPECT_EQ(std::any_cast<Ref<QXFAIRole>>(e.param[0]), target);
                EXPECT_EQ(std::any_cast<HarmRecord>(e.param[1]), entry);
            } else {
                ASSERT_EQ(e.param.size(), 1u);
                auto list = std::any_cast<std::vector<QXFRoleHarmData>>(e.param[0]);
                ASSERT_EQ(list.size(), 1u);
                EXPECT_EQ(list[0].AttackTarget->get_TargetObjectID(), 8);
            }
        }
        // Hands the effect back so that the next case starts from a cleared one. The "neither"
        // case depends on it, coming right after a case that set both kinds of harm.
        effect->PoolPush();
    }
}

// A pooled effect keeps no harm of its last use: reused without new harm, a hit raises nothing.
TEST_F(EffectTest, AnEffectBackFromItsPoolRaisesNoHarmOfItsLastUse) {
    auto first = LoadEffect(1);
    first->SetHarmData(Entry(3));
    first->PoolPush();
    auto again = LoadEffect(1);
    // Being the same object is what gives the next check its meaning; a fresh effect would hold no
    // harm anyway.
    ASSERT_EQ(again, first);
    again->OnHitTarget();
    EXPECT_TRUE(events.seen.empty());
}

// The death timer returns the effect to its pool; the pool hands the same live effect out again
// and its timer starts over for the new use.
TEST_F(EffectTest, TheDeathTimerGivesTheEffectBackToItsPoolInsteadOfDestroyingIt) {
    templates->deathtimers[2] = 1.0f;
    auto effect = LoadEffect(2);
    ASSERT_TRUE(effect);
    effect->SetExtraValue(3);
    // Half of the one-second timer has run, so the pool must still be empty. The 8 frames further
    // down bring the total to 1.3 seconds, past the due time.
    Frames(5);
    auto pool = PoolMgr::GetPool(2, QXLResType::TemplateParticle);
    ASSERT_TRUE(pool);
    EXPECT_EQ(pool->Cached(), 0);
    Frames(8);
    ASSERT_TRUE(effect) << "destroyed instead of pooled";
    EXPECT_EQ(pool->Cached(), 1);
    // Going back to the pool also resets the extra value to -1 and takes the effect off its tag
    // list. The list itself remains, with size 0.
    EXPECT_EQ(effect->ExtraValue(), -1);
    EXPECT_EQ(QXFParticle::GetQXFParticlesByTag("fx")->size(), 0u);

    auto again = LoadEffect(2);
    EXPECT_EQ(again, effect);
    EXPECT_EQ(QXFParticle::GetQXFParticlesByTag("fx")->size(), 1u);
    Frames(5);
    EXPECT_EQ(pool->Cached(), 0) << "a timer of the earlier use gave it back";
    Frames(8);
    EXPECT_EQ(pool->Cached(), 1);
}

TEST_F(EffectTest, LifeTimeGivesTheEffectBackOnceAndZeroKeepsIt) {
    // A death timer of 0 means none, which leaves the life time as the only thing that can return
    // this effect.
    templates->deathtimers[3] = 0;
    auto pool = [] { return PoolMgr::GetPool(3, QXLResType::TemplateParticle); };
    auto effect = LoadEffect(3);
    // Neither 0 nor NaN starts a timer: after 30 frames, or 3 seconds, the effect is still out.
    effect->SetLifeTime(0);
    effect->SetLifeTime(std::numeric_limits<float>::quiet_NaN());
    Frames(30);
    EXPECT_EQ(pool()->Cached(), 0);
    effect->SetLifeTime(2.0f);
    effect->SetLifeTime(1.0f);  // replaces the first
    Frames(12);
    EXPECT_EQ(pool()->Cached(), 1);
    auto again = LoadEffect(3);
    ASSERT_EQ(again, effect);
    // By now 2.4 seconds have passed since both life times were set, so the replaced one of 2
    // seconds would have come due during this second use.
    Frames(12);
    EXPECT_EQ(pool()->Cached(), 0) << "the replaced timer gave back the reused effect";
}

TEST_F(EffectTest, PretreatCapsRecordsAndSwitchesOffSystemsWithNothingToDraw) {
    auto effect = LoadEffect(4);
    effect->Pretreat();
    ASSERT_EQ(effect->particles.size(), 1u);
    // A reference into the effect's list, used to the end of the test. It holds because the second
    // Pretreat keeps the existing records.
    const auto& record = effect->particles[0];
    EXPECT_EQ(record.particle->gameObject().name(), "drawn");
    // The template's cap of 500 is lowered to 100 on the system itself, and the same number is
    // recorded as the base for later reductions.
    EXPECT_EQ(record.particle->maxParticles, 100);
    EXPECT_EQ(record.maxParticles, 100);
    EXPECT_EQ(record.isLock, 0);
    ASSERT_EQ(effect->renders.size(), 1u);  // the systems' renderers are not among them
    EXPECT_EQ(effect->renders[0]->gameObject().name(), "mesh");
    auto bare = effect->transform().Find("bare");
    EXPECT_FALSE(bare->gameObject().GetComponent<engine::Renderer>()->enabled());
    EXPECT_EQ(bare->gameObject().GetComponent<engine::ParticleSystem>()->rateOverTime, 0);

    // 42 is a value Pretreat would not produce itself. Finding it again after the second call
    // shows that the records are not made anew.
    effect->particles[0].maxParticles = 42;
    effect->Pretreat();
    EXPECT_EQ(effect->particles[0].maxParticles, 42);

    // The layer goes to the effect and its children, including the mesh; the render queue goes to
    // the material of the recorded system.
    effect->PrepareParticle(5, 3000);
    EXPECT_EQ(effect->gameObject().layer(), 5);
    EXPECT_EQ(record.particle->gameObject().layer(), 5);
    EXPECT_EQ(record.render->materials().front()->renderQueue(), 3000);
    EXPECT_EQ(effect->transform().Find("mesh")->gameObject().layer(), 5);

    effect->Replay();
    EXPECT_TRUE(record.particle->isPlaying());
    effect->Stop();
    EXPECT_FALSE(record.particle->isPlaying());
    record.particle->duration = 2.5f;
    EXPECT_FLOAT_EQ(effect->GetDuration(), 2.5f);
}

TEST_F(EffectTest, ReductionScalesTheRecordedCapsAndKeepsAtLeastOne) {
    struct Case {
        int32_t cap;
        int8_t lock;
        float precent;
        int32_t want;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // 0.57f lies slightly below 0.57, so cutting off the exact product would give 56 instead of
    // 57. Half of a cap of 1 is raised to 1, a locked record keeps its 100, NaN and negative
    // factors end at 1, and doubling the largest int stays at that limit instead of overflowing.
    const Case cases[] = {
        {100, 0, 0.57f, 57},
        {1, 0, 0.5f, 1},
        {100, 1, 0.5f, 100},
        {100, 0, nan, 1},
        {100, 0, -3, 1},
        {std::numeric_limits<int32_t>::max(), 0, 2, std::numeric_limits<int32_t>::max()},
    };
    auto effect = LoadEffect(5);
    for (const auto& c : cases) {
        // The record has no particle system or renderer behind it, so Reduce must cope with empty
        // references and still scale the number.
        effect->particles = {QXFParticleSystem{{}, {}, c.cap, c.lock}};
        effect->Reduce(c.precent);
        EXPECT_EQ(effect->particles[0].maxParticles, c.want) << c.cap << " x " << c.precent;
    }
}

// The frame-rate reduction: 20 frames a second gives 20 / 35, a normal rate changes nothing.
TEST_F(EffectTest, ReduceFollowsTheMeasuredFrameRate) {
    auto effect = LoadEffect(6);
    auto fps = QXFPS::Instance();
    const struct {
        float frameMs;
        int32_t want;
    } cases[] = {{1000.0f / 40, 100}, {50, 57}, {100, 50}};
    // Frame times of 25, 50 and 100 ms are 40, 20 and 10 frames a second. 20 / 35 of 100 gives 57;
    // 10 / 35 would give about 28, but the reduction stops at one half, hence 50.
    for (const auto& c : cases) {
        // Feeds more than 61 seconds of frame time, so that the measured rate has settled on this
        // case and no longer reflects the one before.
        for (int i = 0; i * c.frameMs <= 61000; ++i) fps->Sample(c.frameMs);
        // A new record for each case, because Reduce writes the scaled cap back into it and a
        // second reduction would start from the smaller number.
        effect->particles = {QXFParticleSystem{{}, {}, 100, 0}};
        effect->Reduce();
        EXPECT_EQ(effect->particles[0].maxParticles, c.want) << c.frameMs;
    }
}

TEST_F(EffectTest, HostIsTheRoleAboveAndTagListsFollowThePool) {
    auto roleGo = GameObject::Create("role");
    auto table = roleGo->AddComponent<QXRefData>();
    auto role = roleGo->AddComponent<QXFAIRole>();
    role->SetTeamId(2);
    // Loaded under the role's transform, so the effect takes its host and team from there. The
    // loose one below has no role above it and reports team 0.
    auto effect = LoadEffect(7, &roleGo->transform());
    EXPECT_EQ(effect->Host(), role);
    EXPECT_EQ(effect->TeamId(), 2);
    auto loose = LoadEffect(7);
    EXPECT_FALSE(loose->Host());
    EXPECT_EQ(loose->TeamId(), 0);
    EXPECT_EQ(QXFParticle::GetQXFParticlesByTag("fx")->size(), 2u);
    // A tag no effect has used gives a null list, unlike a known tag whose effects are all gone,
    // which gives an empty one. Callers have to handle both.
    EXPECT_EQ(QXFParticle::GetQXFParticlesByTag("none"), nullptr);
    loose->SetVisiable(false);
    EXPECT_FALSE(loose->gameObject().activeSelf());
    // Destroyed at once rather than at the end of a frame, since the list is checked without
    // stepping one.
    engine::DestroyImmediate(Ref<engine::Object>(&loose->gameObject()));
    EXPECT_EQ(QXFParticle::GetQXFParticlesByTag("fx")->size(), 1u);
}

// The highlight colour index lights the effect's outline 15 frames after it is set, in the colour
// of constant text map 10407; -1 or an index without a text keeps it dark, and a pooled effect
// lights again when it comes back out with an index.
TEST_F(EffectTest, TheHighlightIndexLightsTheOutlineFifteenFramesLaterInItsColour) {
    auto dict = std::make_shared<com::tolvo::messages::ConstStringDict>("1");
    auto maps =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, std::string>>>>();
    auto colours = std::make_shared<OrderedMap<int32_t, std::string>>();
    // Index 2 is a valid colour, index 3 a text that can't be parsed, and index 9, used further
    // down, has no text.
    colours->insert_or_assign(2, "FF800040");
    colours->insert_or_assign(3, "not a colour");
    maps->insert_or_assign(QXFParticle::kHighlightColours, colours);
    dict->set_StrDDicts(maps);
    toolkittest::UseConstants(dict);

    templates->deathtimers[8] = 0;  // kept for the whole test
    auto effect = LoadEffect(8);
    ASSERT_TRUE(effect);
    auto glow = effect->gameObject().AddComponent<engine::OutlineHighlight>();
    // The outline starts lit in white, so the next check proves that setting an index darkens it
    // at once and doesn't merely leave it off.
    glow->SwitchOn(engine::Color::white());
    effect->SetExtraValue(2);
    EXPECT_FALSE(glow->on());
    Frames(14);
    EXPECT_FALSE(glow->on());
    Frames(1);
    ASSERT_TRUE(glow->on());
    // The text is read as red, green, blue, alpha in hex pairs: FF is 255, 80 is 128, 00 is 0 and
    // 40 is 64, each divided by 255.
    EXPECT_EQ(glow->colour(), engine::Color(1.0f, 128 / 255.0f, 0.0f, 64 / 255.0f));

    for (int32_t dark : {-1, 3, 9}) {
        effect->SetExtraValue(dark);
        EXPECT_FALSE(glow->on()) << dark;
        Frames(20);
        EXPECT_FALSE(glow->on()) << dark;
    }

    // Set again before it lit: only the newer index counts.
    effect->SetExtraValue(2);
    // Ten of the 15 frames pass before the index is withdrawn. The 20 frames after that go well
    // beyond the old due time, so a wait that was not cancelled would light the outline.
    Frames(10);
    effect->SetExtraValue(-1);
    Frames(20);
    EXPECT_FALSE(glow->on());

    // Back from its pool, hidden and shown again: lit anew when the index is 0 or more.
    effect->SetExtraValue(2);
    Frames(15);
    ASSERT_TRUE(glow->on());
    // Hiding and showing turns the outline off but keeps the index, so the 15 frames are counted
    // again from the start.
    effect->gameObject().SetActive(false);
    effect->gameObject().SetActive(true);
    EXPECT_FALSE(glow->on());
    Frames(15);
    EXPECT_TRUE(glow->on());
    effect->PoolPush();
    EXPECT_EQ(effect->ExtraValue(), -1);
    auto again = LoadEffect(8);
    ASSERT_EQ(again, effect);
    EXPECT_FALSE(glow->on());
    again->SetExtraValue(2);
    Frames(15);
    EXPECT_TRUE(glow->on());
    // The constants are shared beyond this fixture, so an empty set goes back in for the tests
    // that follow.
    toolkittest::UseConstants(std::make_shared<com::tolvo::messages::ConstStringDict>("1"));
}

// An effect hidden by its buffer still goes back when its death or life timer comes due: hidden
// as it comes out of its pool (first use and reuse), or hidden before its first frame when it
// has no pool (then it is destroyed, as an effect without a pool is).
TEST_F(EffectTest, AHiddenEffectStillGoesBackWhenItsTimeIsUp) {
    struct Case {
        const char* name;
        bool pooled;
        float deathtimer;  // of the template
        float lifeTime;    // 0: none set
    };
    const Case cases[] = {{"pooled, death timer", true, 1.0f, 0},
                          {"pooled, life time", true, 0, 1.0f},
                          {"no pool, death timer", false, 1.0f, 0}};
    // Raised before each use, giving ids 21 to 23, so every case has a pool of its own and the
    // cached count starts at zero.
    int32_t id = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        templates->deathtimers[++id] = c.deathtimer;
        // A pooled effect is tried twice, fresh and reused. One without a pool is destroyed when
        // its time is up, so there is no second use.
        for (int use = 0; use < (c.pooled ? 2 : 1); ++use) {
            SCOPED_TRACE(use);
            Ref<QXFParticle> effect;
            if (c.pooled) {
                effect = LoadEffect(id);
            } else {
                auto go = templates->Build(id);
                effect = go->GetComponent<QXFParticle>();
                effect->deathtimer = c.deathtimer;
            }
            ASSERT_TRUE(effect);
            if (c.lifeTime > 0) effect->SetLifeTime(c.lifeTime);
            effect->SetVisiable(false);
            Frames(5);
            ASSERT_TRUE(effect);
            auto pool = PoolMgr::GetPool(id, QXLResType::TemplateParticle);
            if (c.pooled) {
                EXPECT_EQ(pool->Cached(), 0) << "back too early";
            }
            // Showing and hiding it halfway must not restart the timer. The final check comes 1.3
            // seconds after the start; a timer restarted here at 0.5 would end only at 1.5 and
            // fail it.
            effect->SetVisiable(true);
            effect->SetVisiable(false);
            Frames(8);
            if (c.pooled) {
                EXPECT_EQ(pool->Cached(), 1) << "a hidden effect stayed out of its pool";
            } else {
                // The reference is still held here, but it tests false once the object it points
                // to has been destroyed.
                EXPECT_FALSE(effect) << "a hidden effect without a pool stayed";
            }
        }
    }
}

}  // namespace
}  // namespace qx::battle::effecttest
