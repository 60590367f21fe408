// The fight HUD opened through the screen stack from its content template, bound to a fight
// script through the fight loader, with real roles, driven by touches and frames.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/QXUserInfo.h"
#include "battle/engine/effect/QXFParticle.h"
#include "battle/engine/loader/QXFightLoader.h"
#include "battle/engine/role/QXFAIData.h"
#include "battle/engine/tests/role/RoleTestSupport.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "battle/presentation/hud/FightViewPhotoItem.h"
#include "battle/presentation/hud/QXFBloodUI.h"
#include "battle/presentation/hud/QXFPlayerUI.h"
#include "battle/presentation/hud/QXFRoleUI.h"
#include "battle/presentation/hud/QXFSkillAnimationUI.h"
#include "battle/presentation/hud/QXFSkillUI.h"
#include "battle/presentation/hud/QXFightView.h"
#include "data/ConstDict.h"
#include "data/IThriftDataLoad.h"
#include "data/IVersionManager.h"
#include "engine/Assets.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/ParticleSystem.h"
#include "engine/Template.h"
#include "engine/Time.h"
#include "network/tests/TableFiles.h"
#include "protocol/FightPlayerData.h"
#include "testing/EngineSteps.h"
#include "ui/framework/QXGeneralIcon.h"
#include "ui/framework/QXRefDataExtension.h"
#include "ui/framework/RegisterUI.h"
#include "ui/framework/SceneTemplateManager.h"
#include "ui/framework/tests/ContentTemplates.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/framework/tests/ScreenLayout.h"
#include "ui/framework/tests/StateFakes.h"
#include "ui/toolkit/QXMaterial.h"
#include "ui/toolkit/effects/OrvStudioTimeScale.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Events.h"
#include "widgets/Label.h"
#include "widgets/Layout.h"
#include "widgets/ScreenDump.h"
#include "widgets/Sprite.h"

namespace qx::battle::presentation::hudtest {
namespace {

namespace msg = ::com::tolvo::messages;
using engine::Ref;
using hud::QXFightView;
using hud::QXFRoleUI;
using hud::QXFSkillUI;

std::shared_ptr<msg::FightFriendDataResponse> Unit(int32_t id, const std::string& name) {
    auto u = std::make_shared<msg::FightFriendDataResponse>();
    u->set_Role_instance_id(id);
    u->set_Role_name(name);
    u->set_Icon(7000 + id);
    u->set_MaxHp(1000);
    u->set_Release_skill_dander(800);
    u->set_General_id(100 + id);
    return u;
}

std::shared_ptr<msg::SkillData> Skill(int32_t roleId, const std::string& name) {
    auto s = std::make_shared<msg::SkillData>(roleId * 10);
    s->set_Skill_name(name);
    s->set_State(1);
    s->set_Cd_time(10);
    s->set_Role_instance_id(roleId);
    s->set_Skill_type(1);
    return s;
}

class FightViewTest : public scenetest::SceneFixture {
  protected:
    std::shared_ptr<roletest::RoleDirectory> roles = std::make_shared<roletest::RoleDirectory>();
    std::vector<roletest::RoleObjects> made;

    void SetUp() override {
        SceneFixture::SetUp();
        RegisterUIComponents();
        RegisterBattlePresentation();
        QXServices::Instance().Regist<IQXFRoleFinder>(roles);
        tables = nettest::InstallTableFiles(std::filesystem::path(QX_CONTENT_DIR) / "Configure" /
                                            "thrift");
        SceneTemplateManager::Instance().Unload();
        auto versions = std::make_shared<nettest::TableVersions>(tables);
        IVersionManager::SetProvider([versions] { return versions; });
        for (int32_t id : {QXFightView::SceneId, QXFightView::ChildSceneId, QXFRoleUI::TemplateId,
                           QXFAIRole::kSelectItemTemplate})
            loader->Add(id, uitest::ContentTemplate(id));
        for (int32_t type : {101, 111, 113, 201, 700, 705})
            loader->Add(QXFightView::BloodTemplateBase + type,
                        uitest::ContentTemplate(QXFightView::BloodTemplateBase + type));
        QXUserInfo::GameUserId() = 42;
    }
    void TearDown() override {
        Stack().ClearAll();
        Frames();
        OrvStudioTimeScale::Reset();
        SceneFixture::TearDown();
    }

    std::shared_ptr<msg::RpgFightResponse> Script(
        int8_t respType, std::vector<std::shared_ptr<msg::SkillData>> skills) {
        auto r = std::make_shared<msg::RpgFightResponse>(respType);
        auto friends =
            std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::FightFriendDataResponse>>>();
        friends->insert_or_assign(1, Unit(11, "[ff0000]Bob"));
        friends->insert_or_assign(2, Unit(12, "Ann"));
        r->set_AttackerFriend(friends);
        r->set_SkillDataList(
            std::make_shared<std::vector<std::shared_ptr<msg::SkillData>>>(skills));
        auto me = std::make_shared<msg::FightPlayerData>();
        me->set_Player_name(std::string("[b]Me"));
        me->set_Player_userId(42);
        r->set_AttackerData(me);
        r->set_TargetData(std::make_shared<msg::FightPlayerData>());
        r->set_Fight_log_list(std::make_shared<std::vector<std::string>>());
        return r;
    }

    Ref<QXFightView> Open(std::shared_ptr<msg::RpgFightResponse> script,
                          int32_t screen = QXFightView::SceneId) {
        Ref<QXFightView> got;
        Stack().LoadAsync<QXFightView>(screen, [&got](Ref<QXFightView> s) { got = s; });
        ::qx::testing::StepUntil([&] { return static_cast<bool>(got); }, 30, scenetest::kFrame);
        Frames(3);
        EXPECT_TRUE(got) << log->All();
        if (!got) return got;
        QXFightLoader::Instance().SetResponse(std::move(script));
        QXFightLoader::Instance().SetUI(Ref<IQXFightView>(got.Get()));
        Frames(2);
        return got;
    }

    Ref<QXFAIRole> Role(int32_t id, int32_t team, bool general) {
        auto r = roletest::MakeRole("Role" + std::to_string(id), {});
        r.role->SetTeamId(team);
        auto data = r.role->Data();
        data->InstanceId = id;
        data->SetResponse(Unit(id, "Unit" + std::to_string(id)));
        data->IsGeneral = general;
        data->MaxHp = 1000;
        data->Hp = 1000;
        data->MaxDander = 800;
        roles->roles[id] = r.role;
        made.push_back(r);
        return r.role;
    }

    // A role with its bar, panel or portrait asked of the view.
    Ref<QXFAIRole> RoleWithUI(QXFightView& view, int32_t id, int32_t team, bool general) {
        auto role = Role(id, team, general);
        view.CreateRoleUI(role);
        return role;
    }
    // The general's skill button, listening to the general as the role area binds it.
    static Ref<QXFSkillUI> BoundButton(QXFightView& view, const Ref<QXFAIRole>& general) {
        auto button = view.GetSkillButton(general->Data()->InstanceId);
        if (button) general->Data()->SetSkillListener(Ref<QXFRoleSkillListener>(button.Get()));
        return button;
    }

    static std::string Text(IQXRefData& t, int id) {
        auto label = t.GetEngineElement<widgets::Label>(id);
        return label ? label->text() : "<no label>";
    }
    static bool Shown(IQXRefData& t, int id) {
        auto go = t.GetEngineElementSceneObject(id);
        return go && go->activeInHierarchy();
    }
    // The names from the top object down to go, as input finds a widget.
    static std::string PathOf(engine::GameObject& go) {
        std::string path = go.name();
        for (auto t = go.transform().parent(); t; t = t->parent())
            path = t->gameObject().name() + "/" + path;
        return path;
    }
    // The portrait of the role, renamed so that input finds it alone.
    Ref<hud::FightViewPhotoItem> Portrait(QXFightView& view, const Ref<QXFAIRole>& role) {
        auto grid = view.RefData()->GetEngineElementTransform(QXFightView::kPhotoGrid);
        if (!grid) return {};
        for (int i = 0; i < grid->childCount(); ++i) {
            auto photo = grid->GetChild(i)->gameObject().GetComponent<hud::FightViewPhotoItem>();
            if (photo && photo->Avatar == role) {
                photo->gameObject().set_name("Photo" + std::to_string(role->Data()->InstanceId));
                return photo;
            }
        }
        return {};
    }
    static bool MarkerShown(const Ref<QXFAIRole>& role) {
        auto marker = role->SelectItem();
        return marker && marker->activeInHierarchy();
    }
    static void Click(const std::string& target) {
        auto r = widgets::SimulatedInput::Click(target);
        EXPECT_TRUE(r && r.blockedBy.empty()) << target << ": " << r.blockedBy;
        Frames(2);
    }
};

TEST_F(FightViewTest, TheRecordSetsUpButtonsPanelsSwitchesAndAReplayLocksTheButtons) {
    auto view = Open(Script(0, {Skill(11, "Fire"), Skill(12, "Ice")}));
    ASSERT_TRUE(view);
    auto& t = *view->RefData();
    ASSERT_EQ(view->Skills().size(), 2u);
    // Names from the record show as sent, never as markup.
    EXPECT_EQ(Text(*view->Skills()[0]->RefData(), QXFSkillUI::kName), "[[ff0000]Bob");
    EXPECT_EQ(view->Skills()[0]->MaxDander, 800);
    EXPECT_EQ(Text(*t.GetEngineElement<IQXRefDataBehaviour>(1)->RefData(), 1), "[[b]Me");
    EXPECT_EQ(Text(t, 3004), "Fire") << "plane slot 0 takes the loader's first skill";
    EXPECT_EQ(Text(t, 34), "Speed x2") << "faster play is the stored default";
    EXPECT_EQ(Text(t, 38), "Off");
    EXPECT_FALSE(Shown(t, QXFightView::kDelayed));
    Frames(20);
    EXPECT_TRUE(Shown(t, QXFightView::kDelayed)) << "element 5 comes back after 500 ms";
    view->SetRound(3);
    EXPECT_EQ(Text(t, QXFightView::kRoundLabel), "Round 3");
    EXPECT_FALSE(Shown(t, QXFightView::kAutoMark));
    for (auto& b : view->Skills()) EXPECT_FALSE(b->IsLocked());

    auto replay = Script(5, {Skill(11, "Fire"), Skill(12, "Ice")});
    QXFightLoader::Instance().SetResponse(replay);
    view->SetFightScript(replay);
    Frames(2);
    EXPECT_TRUE(Shown(t, QXFightView::kAutoMark));
    EXPECT_TRUE(QXRefDataExtension::GetToggleValue(t, QXFightView::kAutoToggle));
    for (auto& b : view->Skills()) EXPECT_TRUE(b->IsLocked());
}

TEST_F(FightViewTest, TheLogShowsLinesOnlyWhileSwitchedOnAndEmptiesAllButTheFirstAndNewest) {
    auto view = Open(Script(0, {}));
    ASSERT_TRUE(view);
    view->AddLog({"dropped"});
    Frames(5);
    EXPECT_TRUE(view->FightLogs().empty());
    Click("#switch16");
    ASSERT_TRUE(QXFightLoader::Instance().IsShowFightLog());
    auto& t = *view->RefData();
    EXPECT_TRUE(Shown(t, QXFightView::kLogArea));
    EXPECT_EQ(Text(t, 38), "On");
    std::vector<std::string> lines;
    for (int i = 0; i < 25; ++i) lines.push_back("line " + std::to_string(i) + " [u]x");
    view->AddLog(lines);
    ::qx::testing::StepUntil([&] { return view->FightLogs().size() == 25; }, 2000,
                             scenetest::kFrame);
    ASSERT_EQ(view->FightLogs().size(), 25u);
    for (int i = 0; i < 25; ++i) {
        SCOPED_TRACE(i);
        const auto& label = view->FightLogs()[i];
        EXPECT_EQ(label->gameObject().name(), "Lbl-" + std::to_string(i));
        EXPECT_EQ(label->text(), (i >= 1 && i <= 5) ? "" : "line " + std::to_string(i) + " [[u]x");
    }
}

// The log lies over the field: its lines stand on a back of their own, and a long line wraps
// at the size of the others instead of shrinking, on either screen.
TEST_F(FightViewTest, TheLogReadsAtOneSizeOnABackOfItsOwn) {
    for (int32_t screen : {QXFightView::SceneId, QXFightView::ChildSceneId}) {
        SCOPED_TRACE(screen);
        auto view = Open(Script(0, {}), screen);
        ASSERT_TRUE(view);
        // The switch is the player's setting: it stays on from one fight to the next.
        if (!QXFightLoader::Instance().IsShowFightLog()) Click("#switch16");
        ASSERT_TRUE(QXFightLoader::Instance().IsShowFightLog());
        view->AddLog({"Aldric strikes Sefa for 500.",
                      "Aldric's Shield Wall breaks the guard: Sefa, the wolf pack and the siege "
                      "tank fall."});
        ::qx::testing::StepUntil([&] { return view->FightLogs().size() == 2; }, 2000,
                                 scenetest::kFrame);
        ASSERT_EQ(view->FightLogs().size(), 2u);
        Frames(3);
        auto area = view->RefData()->GetEngineElementTransform(QXFightView::kLogArea);
        ASSERT_TRUE(area);
        auto back = area->Find("Back");
        ASSERT_TRUE(back);
        auto sprite = back->gameObject().GetComponent<widgets::Widget>();
        ASSERT_TRUE(sprite && sprite->finalAlpha() > 0.1f);
        auto [lo, hi] = sprite->LocalRect();
        const auto box = layouttest::WorldBox(*sprite, lo, hi);
        int size = 0;
        for (const auto& label : view->FightLogs()) {
            SCOPED_TRACE(label->text());
            EXPECT_EQ(label->finalFontSize(), label->fontSize()) << "not shrunk";
            if (size == 0) size = label->finalFontSize();
            EXPECT_EQ(label->finalFontSize(), size);
            const auto text = layouttest::TextBox(*label);
            EXPECT_TRUE(text.Inside(box)) << text.Text() << " " << box.Text();
        }
        Stack().ClearAll();
        Frames();
    }
    QXFightLoader::Instance().SetIsShowFightLog(false);
}

TEST_F(FightViewTest, RoleBarsFollowHitPointsAndFloatValuesByType) {
    auto view = Open(Script(0, {}));
    ASSERT_TRUE(view);
    auto general = RoleWithUI(*view, 11, 1, true);
    auto commander = RoleWithUI(*view, 90, 2, false);
    Frames(3);
    auto bar = general->Data()->UIListener().As<QXFRoleUI>();
    ASSERT_TRUE(bar) << log->All();
    EXPECT_EQ(view->AttackCount(), 1);
    view->CreateRoleUI(general);
    Frames(3);
    EXPECT_EQ(general->Data()->UIListener().As<QXFRoleUI>(), bar) << "one bar per role";
    ASSERT_TRUE(commander->Data()->UIListener()) << "the commander panel listens";
    EXPECT_EQ(dynamic_cast<hud::QXFPlayerUI*>(commander->Data()->UIListener().Get()),
              view->RefData()->GetEngineElement<hud::QXFPlayerUI>(2).Get());
    struct Case {
        int8_t damageType;
        int32_t type;  // the floating value's template, 0 for none
    };
    for (const Case& c : {Case{1, 101}, Case{18, 705}, Case{11, 0}}) {
        SCOPED_TRACE(c.damageType);
        const int before = loader->Count(QXFightView::BloodTemplateBase + c.type);
        const int defence = loader->Count(QXFightView::BloodTemplateBase + 201);
        bar->UpdateHp(700, 1000, -300, c.damageType, 1, 50, 0);
        Frames(3);
        if (c.type) {
            EXPECT_EQ(loader->Count(QXFightView::BloodTemplateBase + c.type), before + 1);
        }
        EXPECT_EQ(loader->Count(QXFightView::BloodTemplateBase + 201), defence + 1)
            << "the defence always floats";
    }
    Frames(30);
    EXPECT_FLOAT_EQ(QXRefDataExtension::GetSliderValue(*bar->RefData(), QXFRoleUI::kHp), 0.7f);
    EXPECT_TRUE(widgets::DumpScreen().find("\"Value\"") == std::string::npos)
        << "every floating value rose and went back";
}

// Each general's bar stands over its own role as the fight's camera (the battlefield's) sees it,
// and moves with it: one unit is 36 pixels through the camera's orthographic size of 10.
TEST_F(FightViewTest, EachRoleBarStandsOverItsRoleThroughTheFightCamera) {
    // The battlefield's camera, taken out of a field that has no fight to play.
    auto field = engine::Template::LoadFile(
                     (std::filesystem::path(QX_CONTENT_DIR) / "templates" / "201.json").string())
                     ->Instantiate(nullptr);
    ASSERT_TRUE(field);
    auto eyeGo = field->transform().Find("BattleCamera");
    ASSERT_TRUE(eyeGo);
    eyeGo->SetParent(nullptr, true);
    engine::DestroyImmediate(Ref<engine::Object>(field));
    auto camera = engine::Camera::main();
    ASSERT_TRUE(camera) << "the battlefield's camera is the game camera";
    ASSERT_EQ(&camera->transform(), eyeGo.Get());
    // Looking straight along +z from where the field puts it.
    camera->transform().set_rotation(engine::Quaternion::identity());
    const engine::Vector3 eye = camera->transform().position();

    auto view = Open(Script(0, {}));
    ASSERT_TRUE(view);
    struct Case {
        int32_t id, team;
        engine::Vector3 at;  // from the camera
        engine::Vector2 ui;  // where the bar is drawn, from the screen's centre
    };
    const Case cases[] = {
        {11, 1, {-5, 2, 10}, {-180, 72}},
        {12, 1, {5, -3, 10}, {180, -108}},
        {21, 2, {10, 4, 30}, {360, 144}},
    };
    std::vector<std::pair<Ref<QXFAIRole>, const Case*>> placed;
    for (const Case& c : cases) {
        auto role = Role(c.id, c.team, true);
        role->transform().set_position(eye + c.at);
        view->CreateRoleUI(role);
        placed.emplace_back(role, &c);
    }
    Frames(3);
    auto drawnAt = [](const Ref<QXFAIRole>& role) {
        auto bar = role->Data()->UIListener().As<QXFRoleUI>();
        EXPECT_TRUE(bar);
        if (!bar) return engine::Vector3{};
        auto root = bar->transform().root();
        return root->InverseTransformPoint(bar->transform().position());
    };
    for (auto& [role, c] : placed) {
        SCOPED_TRACE(c->id);
        const auto at = drawnAt(role);
        EXPECT_NEAR(at.x, c->ui.x, 0.5f);
        EXPECT_NEAR(at.y, c->ui.y, 0.5f);
    }
    // A role that walks takes its bar along.
    placed[0].first->transform().set_position(eye + engine::Vector3{1, -1, 10});
    Frames(2);
    EXPECT_NEAR(drawnAt(placed[0].first).x, 36, 0.5f);
    EXPECT_NEAR(drawnAt(placed[0].first).y, -36, 0.5f);
    engine::DestroyImmediate(Ref<engine::Object>(&eyeGo->gameObject()));
}

// The commander panels in the top corners name their sides even when the record brings no player
// data (as the first fight's does): the record's names, else the player's own for the attacking
// side. A side without a portrait shows none rather than an empty frame, and each panel's parts
// lie apart on screen, on the fight's screen and on the child fight's.
TEST_F(FightViewTest, TheCommanderPanelsNameTheirSidesAndLayTheirPartsOut) {
    auto player = std::make_shared<::qx::testing::FakePlayerState>();
    player->Set(AttributeId(PlayerAttribute::userName), std::string("Own [i]name"));
    QXServices::Instance().Regist<IUIPlayerState>(player);
    struct Case {
        const char* label;
        bool playerData;
        std::optional<std::string> attackerName, targetName;
        std::string left, right;
    };
    const Case cases[] = {
        {"player data first", true, std::string("Commander"), std::string("Guard"), "[[b]Me",
         "Guard"},
        {"the record's names", false, std::string("Commander"), std::string("Border guard"),
         "Commander", "Border guard"},
        {"the player's own name", false, std::nullopt, std::nullopt, "Own [[i]name", ""},
    };
    for (int32_t screen : {QXFightView::SceneId, QXFightView::ChildSceneId})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(screen) + ": " + c.label);
            QXFightLoader::Instance().SetResponse(nullptr);  // a new fight, nothing carried over
            auto script = Script(0, {});
            if (!c.playerData) {
                script->set_AttackerData(nullptr);
                script->set_TargetData(nullptr);
            }
            if (c.attackerName) script->set_AttackerName(c.attackerName);
            if (c.targetName) script->set_TargetName(c.targetName);
            auto view = Open(script, screen);
            ASSERT_TRUE(view);
            auto& t = *view->RefData();
            auto left = t.GetEngineElement<hud::QXFPlayerUI>(QXFightView::kAttackerPanel);
            auto right = t.GetEngineElement<hud::QXFPlayerUI>(QXFightView::kDefenderPanel);
            ASSERT_TRUE(left && right);
            EXPECT_EQ(Text(*left->RefData(), hud::QXFPlayerUI::kName), c.left);
            EXPECT_EQ(Text(*right->RefData(), hud::QXFPlayerUI::kName), c.right);
            for (auto* panel : {left.Get(), right.Get()}) {
                auto portrait = panel->RefData()->GetEngineElement<widgets::Sprite>(
                    hud::QXFPlayerUI::kPortrait);
                ASSERT_TRUE(portrait);
                // No side names a portrait the icons know: no empty frame stands in its place.
                EXPECT_FALSE(portrait->gameObject().activeSelf());
                // A side whose record names no rank shows no bare "Rank" caption.
                const auto& data = panel->QXThriftData();
                if (!data || data->get_Position().value_or("").empty()) {
                    EXPECT_EQ(Text(*panel->RefData(), hud::QXFPlayerUI::kPosition), "");
                }
                // The players' data name no drum: its place is empty, and no icon 0 is asked for.
                auto drum =
                    panel->RefData()->GetEngineElement<widgets::Widget>(hud::QXFPlayerUI::kDrum);
                ASSERT_TRUE(drum);
                if (c.playerData) {
                    EXPECT_FALSE(drum->gameObject().activeSelf());
                }
                EXPECT_EQ(layouttest::LayoutFaults(panel->gameObject()), std::vector<std::string>{})
                    << widgets::DumpScreen();
                // Nothing of the panel is drawn over its portrait.
                const auto parts = layouttest::ShownParts(panel->gameObject());
                layouttest::Box face;
                for (const auto& p : parts)
                    if (p.go == &portrait->gameObject()) face = p.box;
                for (const auto& p : parts) {
                    if (p.go != &portrait->gameObject()) {
                        EXPECT_FALSE(p.box.Overlaps(face)) << p.name << " " << p.box.Text();
                    }
                }
            }
            // The panels keep to their corners: the player's on the left, the other on the right.
            const auto leftAt = left->transform().position();
            const auto rightAt = right->transform().position();
            EXPECT_LT(leftAt.x, -200);
            EXPECT_GT(rightAt.x, 200);
            EXPECT_GT(leftAt.y, 200);
            EXPECT_GT(rightAt.y, 200);
            Stack().ClearAll();
            Frames(3);
        }
}

// The medal elements take the medal ids (attributes 85, 86) and the sprites their traits
// (attributes 87, 88) name in text map 1000141; the trait sprite ids 92 and 93 are no attributes.
TEST_F(FightViewTest, AGeneralsMedalsShowWithTheSpritesOfTheirTraits) {
    auto view = Open(Script(0, {}));
    ASSERT_TRUE(view);
    auto generals = std::make_shared<::qx::testing::FakeGeneralState>();
    generals->owned[111] = {{85, 3}, {86, 4}, {87, 5}, {88, 6}};
    QXServices::Instance().Regist<IUIGeneralState>(generals);
    auto dict = ConstDict::Instance().data ? ConstDict::Instance().data
                                           : std::make_shared<msg::ConstStringDict>("1");
    auto maps =
        std::make_shared<OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, std::string>>>>();
    if (dict->get_StrDDicts()) *maps = *dict->get_StrDDicts();
    auto traits = std::make_shared<OrderedMap<int32_t, std::string>>();
    traits->insert_or_assign(5, "traitFive");
    traits->insert_or_assign(6, "traitSix");
    maps->insert_or_assign(QXFRoleUI::kTraitSprites, traits);
    dict->set_StrDDicts(maps);
    ConstDict::Instance().data = dict;

    auto general = RoleWithUI(*view, 11, 1, true);
    Frames(3);
    auto bar = general->Data()->UIListener().As<QXFRoleUI>();
    ASSERT_TRUE(bar) << log->All();
    auto& table = *bar->RefData();
    EXPECT_EQ(QXRefDataExtension::GetSpriteName(table, QXFRoleUI::kExploit), "3");
    EXPECT_EQ(QXRefDataExtension::GetSpriteName(table, QXFRoleUI::kHonour), "4");
    EXPECT_EQ(QXRefDataExtension::GetSpriteName(table, QXFRoleUI::kExploitTrait), "traitFive");
    EXPECT_EQ(QXRefDataExtension::GetSpriteName(table, QXFRoleUI::kHonourTrait), "traitSix");
    EXPECT_TRUE(Shown(table, QXFRoleUI::kMedalFrame));
}

// A general's bar as the player reads it: its portrait beside the HP bar, not on it; no medal, so
// no trait sprite (a blank one drew as a white square on the bar); a floating value starts above
// the bar and rises, so the bar never hides it.
TEST_F(FightViewTest, ABarsPartsAndItsFloatingValuesLieApart) {
    auto view = Open(Script(0, {}));
    ASSERT_TRUE(view);
    auto general = RoleWithUI(*view, 11, 1, true);
    Frames(3);
    auto bar = general->Data()->UIListener().As<QXFRoleUI>();
    ASSERT_TRUE(bar) << log->All();
    auto& table = *bar->RefData();
    for (int id : {QXFRoleUI::kExploitTrait, QXFRoleUI::kHonourTrait}) {
        SCOPED_TRACE(id);
        EXPECT_FALSE(Shown(table, id));
    }
    auto icon = table.GetEngineElement<widgets::Widget>(QXFRoleUI::kIcon);
    auto hp = table.GetEngineElementTransform(QXFRoleUI::kAlive);
    ASSERT_TRUE(icon && hp);
    const auto& root = bar->transform();
    const auto iconBox = widgets::CalculateRelativeWidgetBounds(root, *icon);
    const auto hpBox = widgets::CalculateRelativeWidgetBounds(root, *hp);
    EXPECT_LE(iconBox.max.x, hpBox.min.x) << "the portrait lies left of the HP bar";
    auto hpFill = table.GetEngineElementTransform(QXFRoleUI::kHp);
    auto danderFill = table.GetEngineElementTransform(QXFRoleUI::kDander);
    ASSERT_TRUE(hpFill && danderFill);
    EXPECT_LE(widgets::CalculateRelativeWidgetBounds(root, *danderFill, true).max.y,
              widgets::CalculateRelativeWidgetBounds(root, *hpFill, true).min.y)
        << "the dander bar runs beneath the HP bar";

    bar->UpdateHp(700, 1000, -300, 1, 1, 50, 0);
    auto valueLabel = [&]() -> Ref<widgets::Label> {
        auto hud = view->hudRoot();
        for (int i = 0; hud && i < hud->childCount(); ++i) {
            auto& go = hud->GetChild(i)->gameObject();
            if (!go.GetComponent<hud::QXFBloodUI>()) continue;
            if (auto v = go.transform().Find("Moving/Value"))
                return v->gameObject().GetComponent<widgets::Label>();
        }
        return {};
    };
    ASSERT_TRUE(::qx::testing::StepUntil([&] { return static_cast<bool>(valueLabel()); }, 10,
                                         scenetest::kFrame));
    auto label = valueLabel();
    const float first = widgets::CalculateRelativeWidgetBounds(root, *label).min.y;
    EXPECT_GE(first, hpBox.max.y) << "the value starts above the bar";
    Frames(10);
    auto later = valueLabel();
    ASSERT_TRUE(later) << "still floating";
    EXPECT_GT(widgets::CalculateRelativeWidgetBounds(root, *later).min.y, first) << "and rises";
}

TEST_F(FightViewTest, APressQueuesTheSkillOnceAndTheBannerHoldsTheClock) {
    auto view = Open(Script(0, {Skill(11, "Fire")}));
    ASSERT_TRUE(view);
    auto general = Role(11, 1, true);
    auto button = BoundButton(*view, general);
    ASSERT_TRUE(button);
    general->Data()->SetDander(799);
    Frames(2);
    EXPECT_FALSE(button->IsUseable());
    Click("#21");
    EXPECT_FALSE(QXFightLoader::Instance().IsSubscribeSkill()) << "not full: nothing queued";
    general->Data()->SetDander(800);
    Frames(2);
    ASSERT_TRUE(button->IsUseable());
    Click("#21");
    EXPECT_TRUE(QXFightLoader::Instance().IsSubscribeSkill());
    EXPECT_TRUE(button->IsSubscribe());
    EXPECT_TRUE(button->IsLockByCD());
    EXPECT_EQ(general->BufferIds(QXFBufferType::Op), std::vector<int32_t>{13});
    general->Data()->SetDander(100);
    EXPECT_FALSE(button->IsSubscribe()) << "the queued mark goes with the dander";
    EXPECT_TRUE(QXFightLoader::Instance().IsSubscribeSkill()) << "the loader's queue stays";
    Frames(40);
    EXPECT_FALSE(button->IsLockByCD());

    auto action = std::make_shared<msg::FightActionResponse>(1);
    action->set_AttackerObjectID(11);
    action->set_Skill_type(1);
    action->set_SkillName(std::string("Fire"));
    bool done = false;
    view->PlaySkillUIAnimation(action, Callback<void()>([&done] { done = true; }));
    EXPECT_TRUE(OrvStudioTimeScale::Frozen());
    EXPECT_FALSE(done);
    Frames(40);
    EXPECT_TRUE(done);
    EXPECT_FALSE(OrvStudioTimeScale::Frozen());
    EXPECT_EQ(Text(*view->RefData()->GetEngineElement<IQXRefDataBehaviour>(1001)->RefData(), 2),
              "Fire");
    for (auto change : {std::pair{11, 100}, std::pair{0, 0}}) {
        action->set_AttackerObjectID(change.first);
        action->set_Reinforce_type(static_cast<int8_t>(change.second));
        done = false;
        view->PlaySkillUIAnimation(action, Callback<void()>([&done] { done = true; }));
        EXPECT_TRUE(done);
        EXPECT_FALSE(OrvStudioTimeScale::Frozen());
    }
}

// The template's materials are shared by every button: each button draws its icon and its second
// grey texture with copies of its own, so one general's icon and grey value stay on its button;
// a second record keeps the copies.
TEST_F(FightViewTest, EachButtonDrawsItsIconAndGreyWithMaterialsOfItsOwn) {
    auto view = Open(Script(0, {Skill(11, "Fire"), Skill(12, "Ice")}));
    ASSERT_TRUE(view);
    ASSERT_EQ(view->Skills().size(), 2u);
    auto shader = engine::Shader::Register("SkillButton", {{"_GrayValue", 0}});
    auto shared = engine::Material::Create(shader);
    auto texture = [](const Ref<QXFSkillUI>& b, int id) {
        return b->RefData()->GetEngineElement<widgets::Texture>(id);
    };
    auto carrier = [&](const Ref<QXFSkillUI>& b, int id) {
        return texture(b, id)->gameObject().GetOrAddComponent<QXWidgetMaterial>();
    };
    // The general icon cache holds Bob's icon; Ann's comes from the role icon textures.
    auto bobIcon = engine::Texture2D::Create(8, 8);
    auto atlasObject = engine::GameObject::Create("BobIcon");
    auto atlas = atlasObject->AddComponent<widgets::Atlas>();
    atlas->texture = bobIcon;
    QXGeneralIconLoader::SaveUIAtlas(QXGeneralIconLoader::GetUIAtlasId(0), 7011, atlas);
    for (const auto& b : view->Skills())
        for (int id : {QXFSkillUI::kIcon, QXFSkillUI::kGrey, QXFSkillUI::kGrey2})
            carrier(b, id)->material = shared;
    for (const auto& b : view->Skills()) b->SetQXThriftData(b->QXThriftData());
    Frames(2);

    const auto& bob = view->Skills()[0];
    const auto& ann = view->Skills()[1];
    for (const auto& b : {bob, ann}) {
        ASSERT_TRUE(b->IconMaterial());
        ASSERT_TRUE(b->Grey2Material());
        EXPECT_EQ(carrier(b, QXFSkillUI::kIcon)->material, b->IconMaterial());
        EXPECT_EQ(carrier(b, QXFSkillUI::kGrey2)->material, b->Grey2Material());
        EXPECT_EQ(carrier(b, QXFSkillUI::kGrey)->material, shared) << "texture 5 keeps its own";
        EXPECT_NE(b->IconMaterial(), shared);
        EXPECT_NE(b->Grey2Material(), shared);
        EXPECT_EQ(b->IconMaterial()->shader(), shader);
    }
    EXPECT_NE(bob->IconMaterial(), ann->IconMaterial());
    EXPECT_NE(bob->Grey2Material(), ann->Grey2Material());
    EXPECT_EQ(bob->IconMaterial()->mainTexture(), bobIcon) << "the cached general icon";
    EXPECT_EQ(texture(bob, QXFSkillUI::kIcon)->mainTexture(), bobIcon);
    EXPECT_FALSE(shared->mainTexture()) << "the shared material shows nobody's icon";
    EXPECT_EQ(ann->IconMaterial()->mainTexture(), texture(ann, QXFSkillUI::kIcon)->mainTexture());

    // One button's grey value is its own.
    bob->UpdateDander(400);
    ann->UpdateDander(800);
    Frames(10);
    EXPECT_FLOAT_EQ(bob->Grey2Material()->GetFloat("_GrayValue"), 0.5f);
    EXPECT_FLOAT_EQ(ann->Grey2Material()->GetFloat("_GrayValue"), 1.0f);

    // A new record for the same button keeps its copies.
    const auto copy = bob->IconMaterial();
    bob->SetQXThriftData(bob->QXThriftData());
    EXPECT_EQ(bob->IconMaterial(), copy);
}

// A banner shows nothing at rest (no empty portrait, no empty name): on either screen it fades
// in with its general's skill, holds it and is gone again before its hold on the clock ends.
TEST_F(FightViewTest, ABannerShowsOnlyWhileItPlays) {
    for (int32_t screen : {QXFightView::SceneId, QXFightView::ChildSceneId}) {
        SCOPED_TRACE(screen);
        auto view = Open(Script(0, {Skill(11, "Fire")}), screen);
        ASSERT_TRUE(view);
        Role(11, 1, true);
        auto banner = view->RefData()->GetEngineElement<IQXRefDataBehaviour>(1001);
        ASSERT_TRUE(banner);
        auto name = banner->RefData()->GetEngineElement<widgets::Label>(2);
        ASSERT_TRUE(name);
        auto action = std::make_shared<msg::FightActionResponse>(1);
        action->set_AttackerObjectID(11);
        action->set_Skill_type(1);
        action->set_SkillName(std::string("Fire"));
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            Frames(2);
            EXPECT_LT(name->finalAlpha(), 0.01f) << "at rest";
            bool done = false;
            view->PlaySkillUIAnimation(action, Callback<void()>([&done] { done = true; }));
            Frames(15);  // half a second in
            EXPECT_GT(name->finalAlpha(), 0.9f);
            EXPECT_EQ(name->text(), "Fire");
            EXPECT_FALSE(done) << "the banner holds the clock for its second";
            for (int i = 0; i < 60 && !done; ++i) Frames(1);
            ASSERT_TRUE(done);
            EXPECT_LT(name->finalAlpha(), 0.01f) << "after its end";
        }
        Stack().ClearAll();
        Frames();
    }
}

// A side's two skill banners can play at once (the second skill comes while the first banner
// holds): each has a slot of its own on the stage, so the two skill names never lie over each
// other, on either side.
TEST_F(FightViewTest, TwoBannersOfOneSidePlayingAtOnceShowTheirNamesApart) {
    auto view = Open(Script(0, {Skill(11, "Fire")}));
    ASSERT_TRUE(view);
    struct Case {
        int32_t role, team;
    };
    for (const auto& c : {Case{11, 1}, Case{21, 2}}) {
        SCOPED_TRACE(c.team);
        Role(c.role, c.team, true);
        int ended = 0;
        for (int8_t type : {1, 2}) {
            auto action = std::make_shared<msg::FightActionResponse>(type);
            action->set_AttackerObjectID(c.role);
            action->set_Skill_type(type);
            action->set_SkillName(std::string(type == 1 ? "Fire" : "Storm"));
            view->PlaySkillUIAnimation(action, Callback<void()>([&ended] { ++ended; }));
            Frames(5);
        }
        Frames(8);
        ASSERT_EQ(ended, 0) << "both banners still play";
        std::vector<std::vector<layouttest::Box>> names;
        for (int type : {1, 2}) {
            auto banner =
                view->RefData()->GetEngineElement<hud::QXFSkillAnimationUI>(type * 1000 + c.team);
            ASSERT_TRUE(banner) << type;
            auto& boxes = names.emplace_back();
            for (auto& label : banner->gameObject().GetComponentsInChildren<widgets::Label>())
                if (!label->processedText().empty() && label->finalAlpha() > 0.5f)
                    boxes.push_back(layouttest::TextBox(*label));
            EXPECT_FALSE(boxes.empty()) << "banner " << type << " shows its skill's name";
        }
        const float w = widgets::UIRoot::activeWidth() / 2.0f;
        const float h = widgets::UIRoot::activeHeight() / 2.0f;
        const layouttest::Box stage{-w, -h, w, h};
        for (const auto& a : names[0]) {
            EXPECT_TRUE(a.Inside(stage)) << a.Text();
            for (const auto& b : names[1])
                EXPECT_FALSE(a.Overlaps(b)) << a.Text() << " " << b.Text();
        }
        for (const auto& b : names[1]) EXPECT_TRUE(b.Inside(stage)) << b.Text();
        for (int i = 0; i < 200 && ended < 2; ++i) Frames(1);
        ASSERT_EQ(ended, 2);
    }
}

// A general's banner shows his portrait and his unit's picture side by side at the half image's
// shape (2 wide to 3 high), and the skill's name under them as one line: on either screen, for
// either side and skill type, no part of it lies over another, over the display switches or off
// the stage.
TEST_F(FightViewTest, ABannerShowsThePortraitAndTheUnitApartWithTheNameUnderThem) {
    // Longer than a short name: a look that spells it letter by letter cuts and spaces it.
    static constexpr const char* kName = "Rain of Arrows";
    for (int32_t screen : {QXFightView::SceneId, QXFightView::ChildSceneId}) {
        SCOPED_TRACE(screen);
        auto view = Open(Script(0, {Skill(11, "Fire")}), screen);
        ASSERT_TRUE(view);
        Role(11, 1, true);
        Role(21, 2, true);
        const float w = widgets::UIRoot::activeWidth() / 2.0f;
        const float h = widgets::UIRoot::activeHeight() / 2.0f;
        const layouttest::Box stage{-w, -h, w, h};
        std::vector<layouttest::Part> switches;
        for (const auto& part : layouttest::ShownParts(view->gameObject()))
            if (part.go->name().rfind("Switch", 0) == 0) switches.push_back(part);
        ASSERT_GE(switches.size(), 4u);
        for (int8_t type : {1, 2}) {
            for (int32_t role : {11, 21}) {
                const int32_t id = type * 1000 + (role == 11 ? 1 : 2);
                SCOPED_TRACE(id);
                auto action = std::make_shared<msg::FightActionResponse>(type);
                action->set_AttackerObjectID(role);
                action->set_Skill_type(type);
                action->set_SkillName(std::string(kName));
                bool done = false;
                view->PlaySkillUIAnimation(action, Callback<void()>([&done] { done = true; }));
                Frames(15);
                auto banner = view->RefData()->GetEngineElement<hud::QXFSkillAnimationUI>(id);
                ASSERT_TRUE(banner);
                std::vector<layouttest::Box> pictures;
                for (int el :
                     {hud::QXFSkillAnimationUI::kPortrait, hud::QXFSkillAnimationUI::kUnitImage}) {
                    auto t = banner->RefData()->GetEngineElement<widgets::Texture>(el);
                    ASSERT_TRUE(t) << el;
                    auto [lo, hi] = t->LocalRect();
                    const auto box = layouttest::WorldBox(*t, lo, hi);
                    EXPECT_TRUE(box.Inside(stage)) << el << " " << box.Text();
                    EXPECT_NEAR((box.x1 - box.x0) * 3, (box.y1 - box.y0) * 2, 3.0f)
                        << el << " " << box.Text();
                    for (const auto& sw : switches)
                        EXPECT_FALSE(box.Overlaps(sw.box)) << el << " over " << sw.name;
                    pictures.push_back(box);
                }
                EXPECT_FALSE(pictures[0].Overlaps(pictures[1]))
                    << pictures[0].Text() << " " << pictures[1].Text();
                std::vector<std::string> names;
                for (auto& label : banner->gameObject().GetComponentsInChildren<widgets::Label>()) {
                    if (label->processedText().empty()) continue;
                    names.push_back(label->processedText());
                    const auto text = layouttest::TextBox(*label);
                    EXPECT_TRUE(text.Inside(stage)) << text.Text();
                    for (const auto& sw : switches)
                        EXPECT_FALSE(text.Overlaps(sw.box)) << text.Text() << " over " << sw.name;
                    for (const auto& picture : pictures) {
                        EXPECT_FALSE(text.Overlaps(picture))
                            << text.Text() << " " << picture.Text();
                        EXPECT_LT(text.y1, picture.y0 + 0.5f) << "the name stands under them";
                    }
                }
                EXPECT_EQ(names, std::vector<std::string>{kName}) << "one text, not cut";
                for (int i = 0; i < 200 && !done; ++i) Frames(1);
                ASSERT_TRUE(done);
            }
        }
        Stack().ClearAll();
        Frames();
    }
}

// Every banner holds the clock for its own length: one ending while the pause or another banner
// still holds keeps the game still, and the last hold to end lets time run.
TEST_F(FightViewTest, ABannerEndingUnderAnotherHoldKeepsTheClockStill) {
    auto view = Open(Script(0, {Skill(11, "Fire")}));
    ASSERT_TRUE(view);
    Role(11, 1, true);
    auto banner = [](int8_t skillType) {
        auto action = std::make_shared<msg::FightActionResponse>(skillType);
        action->set_AttackerObjectID(11);
        action->set_Skill_type(skillType);
        action->set_SkillName(std::string("Fire"));
        return action;
    };
    int ended = 0;
    auto onEnd = [&ended] { ++ended; };

    // Two banners, the second started while the first plays.
    view->PlaySkillUIAnimation(banner(1), Callback<void()>(onEnd));
    Frames(10);
    view->PlaySkillUIAnimation(banner(2), Callback<void()>(onEnd));
    for (int i = 0; i < 200 && ended == 0; ++i) Frames(1);
    ASSERT_EQ(ended, 1);
    EXPECT_TRUE(OrvStudioTimeScale::Frozen()) << "the second banner still plays";
    for (int i = 0; i < 200 && ended == 1; ++i) Frames(1);
    ASSERT_EQ(ended, 2);
    EXPECT_FALSE(OrvStudioTimeScale::Frozen());

    // A banner that ends during the pause leaves the game paused until the player resumes.
    view->_OnFunction(2);
    ASSERT_TRUE(OrvStudioTimeScale::Frozen());
    view->PlaySkillUIAnimation(banner(1), Callback<void()>(onEnd));
    for (int i = 0; i < 200 && ended == 2; ++i) Frames(1);
    ASSERT_EQ(ended, 3);
    EXPECT_TRUE(OrvStudioTimeScale::Frozen()) << "still paused";
    view->_OnFunction(4);
    EXPECT_FALSE(OrvStudioTimeScale::Frozen());
}

// A press shows the button's press effect for 0.5 s and replays its particles, and marks the
// general with buffer 13 for 5 s of game time; a press before that moves the one marker on, and
// the controller's untag takes it at once.
TEST_F(FightViewTest, APressPlaysItsEffectAndMarksTheGeneralWithOneMarkerForFiveSeconds) {
    auto view = Open(Script(0, {Skill(11, "Fire")}));
    ASSERT_TRUE(view);
    auto general = Role(11, 1, true);
    auto button = BoundButton(*view, general);
    ASSERT_TRUE(button);
    auto& bt = *button->RefData();
    auto effect = bt.GetEngineElement<QXFParticle>(QXFSkillUI::kPressEffect);
    ASSERT_TRUE(effect) << "the press effect is a particle effect";
    // The content carries no materials: one is given here so that the system has something to
    // draw and is replayed.
    auto sparks = effect->transform().Find("Sparks");
    ASSERT_TRUE(sparks);
    static auto shader = engine::Shader::Register("Effect");
    sparks->gameObject().AddComponent<engine::Renderer>()->set_sharedMaterials(
        {engine::Material::Create(shader)});
    auto system = sparks->gameObject().GetComponent<engine::ParticleSystem>();
    const auto markers = [&] { return general->BufferIds(QXFBufferType::All); };
    const std::vector<int32_t> one{QXFSkillUI::kMarkerBuffer};
    auto until = [](float gameTime) {
        ::qx::testing::StepUntil([&] { return engine::Time::time() >= gameTime; }, 1000,
                                 scenetest::kFrame);
    };

    general->Data()->SetDander(800);
    Frames(2);
    const float pressed = engine::Time::time();
    Click("#21");
    EXPECT_TRUE(Shown(bt, QXFSkillUI::kPressEffect));
    EXPECT_TRUE(system->isPlaying());
    EXPECT_EQ(markers(), one);
    until(pressed + 0.6f);
    EXPECT_FALSE(Shown(bt, QXFSkillUI::kPressEffect));
    ASSERT_TRUE(effect) << "the effect on the button stays";

    // The loader lets the queued skill go, as once it is used.
    const auto release = [&] {
        QXFightLoader::Instance().OnCancelSubscribeSkill(Ref<IQXFSkillUI>(button.Get()));
        button->UseSkill();
    };
    until(pressed + 2.0f);
    release();
    const float again = engine::Time::time();
    Click("#21");
    ASSERT_TRUE(button->IsSubscribe());
    EXPECT_EQ(markers(), one) << "the earlier marker made way";
    until(pressed + 5.5f);
    EXPECT_EQ(markers(), one) << "the later press gives its own five seconds";
    until(again + 5.2f);
    EXPECT_TRUE(markers().empty());

    release();
    Click("#21");
    EXPECT_EQ(markers(), one);
    view->SetSkillTagBuffer(11, false);
    EXPECT_TRUE(markers().empty()) << "the general's skill takes the marker at once";
}

// A tap on a portrait marks its general on the field: the marker loads once under the role,
// plays its animation and goes after 1.52 s; a second tap starts it over, a tap on another
// portrait moves it, and a role given back hides its marker.
TEST_F(FightViewTest, TappingAPortraitShowsTheSelectionMarkerOfItsGeneral) {
    auto view = Open(Script(0, {}));
    ASSERT_TRUE(view);
    auto first = RoleWithUI(*view, 11, 1, true);
    auto second = RoleWithUI(*view, 12, 1, true);
    view->Complement();  // the row laid out, as once every general stands
    Frames(3);
    auto firstPhoto = Portrait(*view, first);
    auto secondPhoto = Portrait(*view, second);
    ASSERT_TRUE(firstPhoto && secondPhoto);
    // The generals' portraits take taps; the empty slots that fill the row take none.
    auto grid = view->RefData()->GetEngineElementTransform(QXFightView::kPhotoGrid);
    ASSERT_TRUE(grid);
    int tappable = 0, slots = 0;
    for (int i = 0; i < grid->childCount(); ++i) {
        auto& go = grid->GetChild(i)->gameObject();
        auto photo = go.GetComponent<hud::FightViewPhotoItem>();
        if (!photo || !go.activeSelf()) continue;
        ++slots;
        auto collider = go.GetComponent<widgets::BoxCollider>();
        const bool takes = collider && collider->enabled();
        EXPECT_EQ(takes, photo == firstPhoto || photo == secondPhoto) << go.name();
        tappable += takes;
    }
    EXPECT_EQ(slots, QXFightView::MaxPhotoCount);
    EXPECT_EQ(tappable, 2);
    const int32_t marker = QXFAIRole::kSelectItemTemplate;

    // Game time (the fight may run faster than real time).
    float shownAt = engine::Time::time();
    Click(PathOf(firstPhoto->gameObject()));
    ASSERT_TRUE(MarkerShown(first)) << log->All();
    EXPECT_EQ(first->SelectItem()->transform().parent().Get(), &first->transform());
    EXPECT_EQ(loader->requests.back().second, QXLResType::TemplateScene);
    auto tween = first->SelectItem()->GetComponent<nTweenGroup>();
    ASSERT_TRUE(tween);
    EXPECT_TRUE(tween->IsPlaying());
    EXPECT_FALSE(second->SelectItem());
    auto shownFor = [&] {
        ::qx::testing::StepUntil([&] { return !MarkerShown(first); }, 400, scenetest::kFrame);
        return engine::Time::time() - shownAt;
    };
    const float step = scenetest::kFrame * engine::Time::timeScale();
    EXPECT_NEAR(shownFor(), QXFAIRole::kSelectItemTime, 2 * step) << "hidden 1.52 s after";

    Click(PathOf(firstPhoto->gameObject()));
    EXPECT_TRUE(MarkerShown(first));
    EXPECT_TRUE(tween->IsPlaying()) << "the animation starts over";
    EXPECT_EQ(loader->Count(marker), 1) << "the marker is loaded once";
    ::qx::testing::StepUntil([&] { return engine::Time::time() - shownAt > 2.0f; }, 400,
                             scenetest::kFrame);
    shownAt = engine::Time::time();
    Click(PathOf(firstPhoto->gameObject()));
    Frames(1);
    Click(PathOf(firstPhoto->gameObject()));
    EXPECT_NEAR(shownFor(), QXFAIRole::kSelectItemTime + 3 * step, 2 * step)
        << "the later tap schedules the hide anew";

    Click(PathOf(secondPhoto->gameObject()));
    EXPECT_FALSE(MarkerShown(first)) << "the earlier general loses the marker at once";
    EXPECT_TRUE(MarkerShown(second));
    EXPECT_EQ(loader->Count(marker), 2);
    second->PoolPush();
    EXPECT_FALSE(MarkerShown(second)) << "a role given back hides its marker";

    // A marker that arrives after it was hidden again stays hidden, and is not loaded twice.
    auto third = Role(13, 1, true);
    loader->hold = true;
    third->ShowSelectItem(true);
    third->ShowSelectItem(true);
    third->ShowSelectItem(false);
    loader->hold = false;
    loader->Release();
    Frames(3);
    EXPECT_EQ(loader->Count(marker), 3);
    ASSERT_TRUE(third->SelectItem());
    EXPECT_FALSE(MarkerShown(third));
}

}  // namespace
}  // namespace qx::battle::presentation::hudtest
