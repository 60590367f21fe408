/*
 * Checks the text that SceneDump gives for a scene: a line for an object that makes a kind of its
 * own, with its path, active state, position and what its components add. An object without a kind
 * gets no line, yet its children still can. Tests add kinds as a name with a predicate, and an
 * added kind is tried before the built-in model.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/Animator.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Layers.h"
#include "engine/OutlineHighlight.h"
#include "engine/ParticleSystem.h"
#include "engine/SceneDump.h"
#include "engine/Template.h"
#include "engine/Transform.h"

using engine::GameObject;
using engine::SceneDump;

namespace {

// Marks the objects a higher module would call roles.
class RoleMark : public engine::Component {};
// Marks the objects of the kind that the ordering test adds and then replaces.
class UnitMark : public engine::Component {};

// With false the child keeps its local position instead of its place in the world, so a new child
// sits exactly on its parent, as Weapon does on Hero in the dump.
engine::Ref<GameObject> Child(const engine::Ref<GameObject>& parent, const char* name) {
    auto go = GameObject::Create(name);
    go->transform().SetParent(&parent->transform(), false);
    return go;
}

TEST(SceneDump, ListsTheThreeDObjectsWithTheirState) {
    SceneDump::AddKind("role", [](const GameObject& go) {
        return static_cast<bool>(go.GetComponent<RoleMark>());
    });
    auto field = GameObject::Create("Field");
    // Hero's place in the world is 10 + 1.5 = 11.50 on x and -0.001 + 2 = 1.999 on z, which prints
    // as 2.00.
    field->transform().set_position({10, 0, -0.001f});
    auto hero = Child(field, "Hero");
    hero->AddComponent<RoleMark>();
    hero->transform().set_localPosition({1.5f, 0, 2});
    auto animator = hero->AddComponent<engine::Animator>();
    animator->AddState("Idle", 1, true);
    animator->AddState("Attack", 0.5f);
    animator->Play("Attack");
    // No transition is added that could use the triggers up, so both are still set at the dump.
    animator->SetTrigger("Die");
    animator->SetTrigger("Hit");
    Child(hero, "Body")->AddComponent<engine::Renderer>();  // part of the role
    // Under the same role as Body, but its outline earns it a line of its own.
    auto glow = Child(hero, "Weapon");
    auto outline = glow->AddComponent<engine::OutlineHighlight>();
    // The colour prints as hex bytes with alpha last: 0.5 of 255 is 127.5, rounded to 128, which
    // is 80.
    outline->SwitchOn({1, 0, 0, 0.5f});
    outline->width = 2;
    auto parked = GameObject::Create("Parked");
    parked->AddComponent<engine::Renderer>();
    parked->SetActive(false);
    auto plain = GameObject::Create("Plain");  // nothing 3D: no line
    Child(plain, "Prop")->AddComponent<engine::OutlineHighlight>();

    // Field and Plain have no line, though objects below them do. Prop has no renderer; its
    // outline alone makes it a model. The width is printed only while the outline is on.
    EXPECT_EQ(SceneDump::Dump(),
              "role \"Hero\" Field/Hero active pos (11.50, 0.00, 2.00) anim Attack triggers "
              "Die,Hit\n"
              "model \"Weapon\" Field/Hero/Weapon active pos (11.50, 0.00, 2.00) outline on "
              "#FF000080 width 2.00\n"
              "model \"Parked\" Parked inactive pos (0.00, 0.00, 0.00)\n"
              "model \"Prop\" Plain/Prop active pos (0.00, 0.00, 0.00) outline off\n");

    // The state follows the objects.
    outline->SwitchOff();
    animator->ResetTrigger("Die");
    animator->set_enabled(false);
    // Line gives the same text for one object, without the line break. A disabled animator still
    // names its state, followed by "(off)".
    EXPECT_EQ(SceneDump::Line(*hero),
              "role \"Hero\" Field/Hero active pos (11.50, 0.00, 2.00) anim Attack (off) "
              "triggers Hit");
    EXPECT_EQ(SceneDump::Line(*glow),
              "model \"Weapon\" Field/Hero/Weapon active pos (11.50, 0.00, 2.00) outline off");
}

// The cases build on one another. The third adds "unit" a second time, and the object falls back
// to model only if this replaces the earlier predicate, which would still match.
TEST(SceneDump, KindsAreTestedInTheOrderAddedAndReplacedByName) {
    auto go = GameObject::Create("Thing");
    // With both components on it the object fits both kinds, so the order decides.
    go->AddComponent<UnitMark>();
    go->AddComponent<engine::Renderer>();
    struct Case {
        const char* what;
        const char* addKind;
        bool matches;
        const char* want;
    };
    const Case cases[] = {
        {"a renderer makes a model", nullptr, false, "model"},
        {"a kind added earlier wins over model", "unit", true, "unit"},
        {"a kind that no longer matches falls back", "unit", false, "model"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A null name leaves the kinds as they are. The predicate holds its answer by value, since
        // it is kept after this pass of the loop.
        if (c.addKind)
            SceneDump::AddKind(c.addKind, [m = c.matches](const GameObject& g) {
                return m && static_cast<bool>(g.GetComponent<UnitMark>());
            });
        EXPECT_EQ(SceneDump::KindOf(*go), c.want);
    }
    // An object that fits no kind gets an empty name.
    EXPECT_EQ(SceneDump::KindOf(*GameObject::Create("Empty")), "");
}

// No call switches the outline on here, so its state, colour and width can only come from the
// template's fields.
TEST(SceneDump, TheOutlineHighlightComesFromTemplates) {
    auto tpl = engine::Template::Parse(
        R"({"name": "Godhead", "components": [{"type": "OutlineHighlight", "fields": {"on": true,
            "colour": [0, 1, 0, 1], "width": 3}}]})",
        "godhead");
    auto go = tpl->Instantiate();
    auto outline = go->GetComponent<engine::OutlineHighlight>();
    // Ends the test if the component is missing, since the lines below read through it.
    ASSERT_TRUE(outline);
    EXPECT_TRUE(outline->on());
    EXPECT_EQ(outline->colour(), (engine::Color{0, 1, 0, 1}));
    EXPECT_FLOAT_EQ(outline->width, 3);
}

// Which camera draws an object and whether its effect plays are part of its state.
TEST(SceneDump, NamesTheLayerAndWhetherAParticleSystemPlays) {
    engine::LayerMask::SetLayerName(9, "Game");
    auto tank = GameObject::Create("Tank");
    tank->AddComponent<engine::Renderer>();
    tank->set_layer(9);
    auto smoke = Child(tank, "Smoke");
    auto particles = smoke->AddComponent<engine::ParticleSystem>();
    // Stopped explicitly, so the expected text does not depend on whether a new system starts by
    // itself.
    particles->Stop();
    smoke->set_layer(9);
    auto unnamed = GameObject::Create("Far");
    unnamed->AddComponent<engine::Renderer>();
    unnamed->set_layer(30);

    // A layer with a name prints the name, one without prints its number; objects left on the
    // layer they were created with, as in the first test, print neither. Smoke has its own line
    // although its parent is already a model.
    EXPECT_EQ(SceneDump::Dump(),
              "model \"Tank\" Tank active pos (0.00, 0.00, 0.00) layer Game\n"
              "particle \"Smoke\" Tank/Smoke active pos (0.00, 0.00, 0.00) stopped layer Game\n"
              "model \"Far\" Far active pos (0.00, 0.00, 0.00) layer 30\n");
    particles->Play();
    EXPECT_EQ(SceneDump::Line(*smoke),
              "particle \"Smoke\" Tank/Smoke active pos (0.00, 0.00, 0.00) playing layer Game");
}

}  // namespace
