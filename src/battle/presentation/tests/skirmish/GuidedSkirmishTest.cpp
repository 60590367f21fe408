/*
 * Tests the guided skirmish at three scales: a single house taking hits, the static target search
 * and slot layout, and a whole fight loaded from a template. The house test calls Hit directly,
 * while in the fight the houses fall only through what the units do as the loop steps. Removal of
 * an object is read from its Ref, which tests false once the object is gone, so those checks come
 * after at least one further frame.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "../effects/EffectFixture.h"
#include "../units/UnitFixture.h"
#include "battle/presentation/skirmish/NewguyScript.h"
#include "engine/Debug.h"
#include "engine/Template.h"
#include "engine/Transform.h"

namespace qx::battle::unittest {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vector3;
using presentation::skirmish::GuideHouse;
using presentation::skirmish::GuideRole;
using presentation::skirmish::NewguyScript;
using presentation::skirmish::QXTextMesh;

TEST_F(UnitFixture, AHouseFallsAtTheHitAfterItWentBelowZero) {
    auto go = GameObject::Create("House");
    go->set_tag("Defender");
    auto next = GameObject::Create("Next");
    auto wake = GameObject::Create("Wake");
    wake->SetActive(false);
    auto building = GameObject::Create("Building");
    auto number = GameObject::Create("Number");
    number->AddComponent<QXTextMesh>();
    // The object is off while the fields are filled in and goes on only afterwards, so activation
    // finds the target lists, the building and the number already set.
    go->SetActive(false);
    auto house = go->AddComponent<GuideHouse>();
    house->setTargetTag = {next};
    house->setTargetActive = {wake};
    house->house = building;
    house->hitNumber = number;
    go->SetActive(true);
    ASSERT_EQ(house->hp, 100);
    // Hit tests hp before it subtracts, and only a value below zero fells the house. From 100, ten
    // hits of 10 reach 0 and it still stands; the eleventh leaves -10; the twelfth finds -10 and
    // brings the fall.
    for (int i = 0; i < 10; ++i) house->Hit(10);
    EXPECT_EQ(house->hp, 0);
    EXPECT_TRUE(go->CompareTag("Defender"));
    house->Hit(10);
    EXPECT_EQ(house->hp, -10);
    house->Hit(10);  // falls, no damage
    EXPECT_EQ(house->hp, -10);
    EXPECT_TRUE(go->CompareTag("Untagged"));
    EXPECT_TRUE(next->CompareTag("Defender"));
    EXPECT_TRUE(wake->activeSelf());
    engine::Loop::Step(0.02f);
    EXPECT_FALSE(building);
    // A late hit does not hand the tag again to a next house that fell since.
    next->set_tag("Untagged");
    house->Hit(3);
    EXPECT_TRUE(next->CompareTag("Untagged"));
    // Eleven damage numbers, each a multiple of its hit.
    const auto texts = go->GetComponentsInChildren<QXTextMesh>(true);
    // Thirteen hits were made, but the one that fells the house and the late hit of 3 leave no
    // number.
    ASSERT_EQ(texts.size(), 11u);
    for (const auto& t : texts) {
        const int value = std::stoi(t->text);
        EXPECT_LE(value, -10);
        // The multiple is not fixed, so only its bounds are tested: a hit of 10 times 1 to 99
        // gives -10 to -990.
        EXPECT_GE(value, -990);
        EXPECT_EQ(value % 10, 0);
    }
}

TEST_F(UnitFixture, TargetsAndSlots) {
    auto self = GameObject::Create("Self");
    auto a = GameObject::Create("A"), b = GameObject::Create("B"), c = GameObject::Create("C");
    // The distances from the origin are 5 for a (a 3-4-5 triangle), 5 for b and 20 for c.
    for (auto& [go, at] :
         {std::pair{a, Vector3(3, 0, 4)}, {b, Vector3(-5, 0, 0)}, {c, Vector3(0, 0, 20)}}) {
        go->set_tag("Defender");
        go->transform().set_position(at);
    }
    // a and b stand at the same distance: only the first found is chosen.
    EXPECT_EQ(NewguyScript::FindNearestTarget(self->transform(), "Defender", 1000, false), a);
    // With the last argument true, the target at 20 wins over the two at 5.
    EXPECT_EQ(NewguyScript::FindNearestTarget(self->transform(), "Defender", 1000, true), c);
    // The range is exclusive: a target at exactly 5 is not within 5, and the result is an empty
    // Ref.
    EXPECT_EQ(NewguyScript::FindNearestTarget(self->transform(), "Defender", 5, false),
              Ref<GameObject>());
    // Zero as the second argument yields no layout at all, so callers must test the result before
    // reading slots.
    EXPECT_FALSE(NewguyScript::HorizontalArrange(3, 0));
    const auto slots = NewguyScript::HorizontalArrange(5, 2);
    ASSERT_TRUE(slots);
    // Both slots fit rows of two, filled in order. Index 4 is row 2, column 0: x = 2 - 0 and z =
    // -(2 + 1). Index 1 is row 0, column 1: x = 2 - 1 and z = -(0 + 1).
    EXPECT_EQ(slots->at(4), Vector3(2, 0, -3));
    EXPECT_EQ(slots->at(1), Vector3(1, 0, -1));
}

TEST_F(UnitFixture, TheSkirmishPlaysUntilTheLastHouseFalls) {
    auto tpl = engine::Template::LoadFile(std::filesystem::path(QX_CONTENT_SOURCE_DIR) /
                                          "skirmish" / "GuidedSkirmish.json");
    auto scene = tpl->Instantiate();
    // Each call searches the scene afresh, so the same lambda also finds units that appear during
    // the fight.
    auto find = [&](const char* path) { return scene->transform().Find(path); };
    auto depot = find("Depot")->gameObject().GetComponent<GuideHouse>();
    auto fort = find("Fort")->gameObject().GetComponent<GuideHouse>();
    auto attacker = find("AttackerSide/Column/Tank")->gameObject().GetComponent<GuideRole>();
    ASSERT_TRUE(depot && fort && attacker);

    engine::Loop::Step(1.0f / 30);
    EXPECT_EQ(find("AttackerSide")->localPosition(), Vector3(0, 0, 0));
    ASSERT_EQ(attacker->soldiers.size(), 4u);
    for (const auto& s : attacker->soldiers) {
        // The soldiers start in a ring 0.5 to 1 around the tank; the small slack absorbs float
        // rounding.
        const float d = (s->transform().position() - attacker->transform().position()).magnitude();
        EXPECT_GE(d, 0.5f - 1e-4f);
        EXPECT_LE(d, 1 + 1e-4f);
        EXPECT_TRUE(s->CompareTag("Attacker"));
    }
    const auto log = engine::Debug::Messages(engine::LogType::Log);
    // Whole messages are compared, so spacing and number format in the log text must match
    // exactly.
    EXPECT_NE(std::find(log.begin(), log.end(), "areaId=-1"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "[agentTypeID=0] [name=Humanoid][agentRadius=0.5] [agentHeight=2]"),
              log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "SamplePosition succ"), log.end());

    float t = 0;
    Ref<GameObject> defender;
    // The bound of 600 simulated seconds, about 18000 frames, turns a stalled fight into a failed
    // assertion instead of an endless loop.
    while (!fort->Fallen() && t < 600) {
        engine::Loop::Step(1.0f / 30);
        t += 1.0f / 30;
        // With the variable set, a line is printed about every 150 frames, that is every five
        // seconds of the fight.
        if (std::getenv("QX_SKIRMISH_TRACE") && static_cast<int>(t * 30) % 150 == 0)
            std::printf("t=%.1f depot=%d fort=%d tank=(%.1f,%.1f) target=%s\n", t, depot->hp,
                        fort->hp, attacker->transform().position().x,
                        attacker->transform().position().z,
                        attacker->target ? attacker->target->name().c_str() : "-");
        // The Ref is taken again whenever it is empty, so after one tank is destroyed it follows
        // the next one found in the column.
        if (!defender)
            if (auto d = find("DefenderSide/Column/Tank"))
                defender = Ref<GameObject>(&d->gameObject());
    }
    // The loop watches the fort alone, so the depot's fall needs its own check.
    ASSERT_TRUE(depot->Fallen());
    ASSERT_TRUE(fort->Fallen()) << "after " << t << " s";
    ASSERT_TRUE(fort->dieParticle);
    EXPECT_TRUE(fort->dieParticle->activeSelf());
    EXPECT_FALSE(fort->house);
    // The fort's units blew up or fell with it; the attackers stand and keep looking.
    Run(1);
    EXPECT_FALSE(defender);
    int guards = 0;
    for (auto* child : scene->transform().Find("DefenderSide/Column")->ChildrenRaw()) {
        // Children without a GuideSoldier are not guards and are left out of the count.
        if (!child->gameObject().GetComponent<presentation::skirmish::GuideSoldier>()) continue;
        ++guards;
        EXPECT_TRUE(child->gameObject().CompareTag("Untagged"));
    }
    EXPECT_EQ(guards, 2);
    EXPECT_TRUE(attacker);
    EXPECT_TRUE(attacker->gameObject().CompareTag("Attacker"));
    EXPECT_GT(audio->played.size(), 0u);
}

}  // namespace
}  // namespace qx::battle::unittest
