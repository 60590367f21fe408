// The tween steps that reach the battle side and the tutorial: role and player loads, role
// motions, guide conditions, effect replays, and the shiny look.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/IVersionManager.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Transform.h"
#include "framework/QXServices.h"
#include "state/player/PlayerMgr.h"
#include "staterecords/QXFModelItem.h"
#include "staterecords/QXFRoleGenerateTemplete.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/SceneMgrSeams.h"
#include "ui/framework/tests/SceneMgrTestSupport.h"
#include "ui/toolkit/QXMaterial.h"
#include "ui/toolkit/tests/QXRoleTestSupport.h"
#include "ui/toolkit/tween/nTweenGroup.h"
#include "widgets/Sprite.h"
#include "widgets/Widget.h"

namespace qx::toolkittest {
namespace {

namespace msg = com::tolvo::messages;
using engine::GameObject;
using engine::Material;
using engine::Ref;
using S = nTweenStyle;

// The role loader as the battle presentation serves it, holding each request until answered.
class HeldRoleLoader final : public IQXRoleLoader {
  public:
    // One entry per call, whichever overload was used. The kind tells them apart, and the fields
    // that overload does not take keep neutral values.
    struct Request {
        std::string kind;  // "id", "record" or "templete"
        int32_t roleId = 0;
        std::string json;
        std::shared_ptr<msg::QXFRoleGenerateTemplete> templete;
        engine::Transform* parent = nullptr;
        OnLoaded onLoaded;
    };
    std::vector<Request> requests;

    void Load(int32_t roleId, engine::Transform* parent, OnLoaded onLoaded) override {
        // The callback is only stored, so the load stays pending until Answer is called. That lets
        // a test look at the group, or destroy it, between request and arrival.
        requests.push_back({"id", roleId, "", nullptr, parent, std::move(onLoaded)});
    }
    void LoadRecord(const std::string& json, engine::Transform* parent,
                    OnLoaded onLoaded) override {
        requests.push_back({"record", 0, json, nullptr, parent, std::move(onLoaded)});
    }
    void Load(std::shared_ptr<msg::QXFRoleGenerateTemplete> templete, engine::Transform* parent,
              OnLoaded onLoaded) override {
        requests.push_back({"templete", 0, "", std::move(templete), parent, std::move(onLoaded)});
    }
    // Answers request i with a new role object; returns the role.
    Ref<FakeRole> Answer(size_t i) {
        auto go = GameObject::Create("Role" + std::to_string(i));
        // Position and scale are deliberately not neutral, and the role has a child object, so
        // that a step which forgets to reset the transform or to pass the layer down is noticed.
        go->transform().set_localPosition({5, 6, 7});
        go->transform().set_localScale({2, 2, 2});
        auto child = GameObject::Create("Model");
        child->transform().SetParent(&go->transform(), false);
        auto role = go->AddComponent<FakeRole>();
        // The entry stays in the list after it is answered; tests that load repeatedly clear the
        // list first so that index 0 is the new request. An index without a request throws from
        // at().
        InvokeGuarded(requests.at(i).onLoaded, Ref<IQXFAIRole>(role.Get()));
        return role;
    }
};

// The fields follow the parameter order of UpdateGuideCondition. The defaulted comparison lets a
// test check the whole call list, order included, in one expectation.
struct GuideCall {
    int32_t type, value, advance, op, other;
    bool once, onlyCheckNext;
    friend bool operator==(const GuideCall&, const GuideCall&) = default;
};

class RecordingGuide final : public ISceneGuideReport {
  public:
    std::vector<GuideCall> calls;
    // Reports no further guide, so nothing in these tests waits for one.
    bool IsHasNextGuide() override { return false; }
    void UpdateGuideCondition(int32_t type, int32_t value, int32_t advance, int32_t op,
                              int32_t other, bool once, bool onlyCheckNext) override {
        calls.push_back({type, value, advance, op, other, once, onlyCheckNext});
    }
};

class RecordingReplay final : public IQXParticleReplay {
  public:
    // Holds addresses only, for comparing identity with objects the test itself keeps alive.
    std::vector<GameObject*> replayed;
    void Replay(GameObject& go) override { replayed.push_back(&go); }
};

// Builds the tree Screen > Root > Target, with the group on Root, the pool-hosting screen
// component above it and the steps acting on Target. The steps reach the loader, guide and replay
// through the service registry, so the recorders are registered before any group starts, and each
// test gets fresh ones.
struct TweenRoleStepsTest : ::testing::Test {
    std::shared_ptr<HeldRoleLoader> loader = std::make_shared<HeldRoleLoader>();
    std::shared_ptr<RecordingGuide> guide = std::make_shared<RecordingGuide>();
    std::shared_ptr<RecordingReplay> replay = std::make_shared<RecordingReplay>();
    Ref<GameObject> screenObj = GameObject::Create("Screen");
    Ref<QXSceneViewerNoneResponse> screen = screenObj->AddComponent<QXSceneViewerNoneResponse>();
    Ref<GameObject> root = GameObject::Create("Root");
    Ref<nTweenGroup> group = root->AddComponent<nTweenGroup>();
    Ref<GameObject> target = GameObject::Create("Target");
    int finished = 0;

    TweenRoleStepsTest() {
        root->transform().SetParent(&screenObj->transform(), false);
        target->transform().SetParent(&root->transform(), false);
        // A layer other than the default, so that a role which takes over the target's layer can
        // be told from one that kept its own.
        target->set_layer(9);
        target->AddComponent<widgets::Widget>();
        group->SetFinish([this] { ++finished; });
        auto& services = QXServices::Instance();
        services.Regist<IQXRoleLoader>(loader);
        services.Regist<ISceneGuideReport>(guide);
        services.Regist<IQXParticleReplay>(replay);
    }
    // Appends a step and returns a reference into the group's vector. Another Add may reallocate
    // the vector and clear() empties it, so the reference is good only until then. With callback
    // set, the step may move the group on to the next stage; without it the group stays where it
    // is.
    nTweener& Add(int stage, S kind, Ref<GameObject> on, TweenVector4 from = {},
                  TweenVector4 to = {}, std::string text = {}, bool callback = true) {
        nTweener t;
        t.groupId = stage;
        t.nStyle = kind;
        t.target = std::move(on);
        t.tweener.from = from;
        t.tweener.to = to;
        t.tweener.text = std::move(text);
        t.tweener.duration = 0.25f;
        t.callback = callback;
        group->tweens.push_back(t);
        return group->tweens.back();
    }
};

TEST_F(TweenRoleStepsTest, LoadStepsAskTheRoleLoaderForTheirRoleOrTemplate) {
    struct Case {
        const char* name;
        S kind;
        float fromX;
        std::string text;
        // Set apart from firstItem because the two vary independently: a player load without a
        // usable template still makes a request, while a role load with neither id nor text makes
        // none.
        std::optional<std::string> kind_;  // the request made, none for no load
        int32_t roleId;
        std::optional<int32_t> firstItem;  // the template's body, none for no template
    };
    const std::string roleJson = R"({"Id": 7, "ModelId": 340001})";
    // For a role a non-zero from.x is the id and wins over the text; at 0 the text is sent as a
    // record. For a player the text is parsed into a template, and empty or unreadable text
    // becomes a null template rather than an error. The 2 in the last case shows that not every
    // non-zero from.x is the flag for the player's own look.
    const Case cases[] = {
        {"role by id", S::RoleLoad, 310001, roleJson, "id", 310001, std::nullopt},
        {"role record", S::RoleLoad, 0, roleJson, "record", 0, std::nullopt},
        {"role, nothing to load", S::RoleLoad, 0, "", std::nullopt, 0, std::nullopt},
        {"template text", S::PlayerLoad, 0, R"({"Items": [{"Id": 55, "ChildPosId": 2}]})",
         "templete", 0, 55},
        {"no template text", S::PlayerLoad, 0, "", "templete", 0, std::nullopt},
        {"template text that is no JSON", S::PlayerLoad, 2, "{Items", "templete", 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loader->requests.clear();
        group->tweens.clear();
        Add(1, c.kind, target, {c.fromX, 0, 0, 0}, {}, c.text);
        group->OnStart(false, 1);
        if (!c.kind_) {
            EXPECT_TRUE(loader->requests.empty());
            continue;
        }
        ASSERT_EQ(loader->requests.size(), 1u);
        const auto& r = loader->requests[0];
        EXPECT_EQ(r.kind, *c.kind_);
        EXPECT_EQ(r.roleId, c.roleId);
        EXPECT_EQ(r.parent, nullptr);  // attached by the step, not by the loader
        if (r.kind == "record") {
            EXPECT_EQ(r.json, roleJson);
        }
        if (c.firstItem) {
            ASSERT_TRUE(r.templete && r.templete->get_Items());
            EXPECT_EQ((*r.templete->get_Items())[0]->get_Id(), *c.firstItem);
            EXPECT_EQ((*r.templete->get_Items())[0]->get_ChildPosId(), 2);
        } else {
            // The null template is passed on to the loader, which has to cope with it.
            EXPECT_FALSE(r.templete);
        }
    }
}

TEST_F(TweenRoleStepsTest, ThePlayerFlagLoadsTheMirrorsOwnTemplate) {
    // A from.x of 1 selects the player's own template. The text is filled in as a decoy: item 55
    // must not turn up in the request.
    Add(1, S::PlayerLoad, target, {1, 0, 0, 0}, {}, R"({"Items": [{"Id": 55}]})");
    // Without an avatar table the step loads nothing; the error is logged, not thrown.
    group->OnStart(false, 1);
    EXPECT_TRUE(loader->requests.empty());

    auto table = std::make_shared<msg::QXFRoleGenerateTemplete>();
    auto rows = std::make_shared<std::vector<std::shared_ptr<msg::QXFModelItem>>>();
    for (int32_t pos : {4, 6, 0}) {
        rows->push_back(std::make_shared<msg::QXFModelItem>());
        rows->back()->set_ChildPosId(pos);
    }
    table->set_Items(rows);
    // Once the table is installed, the same step succeeds on a second start, so the failed first
    // attempt left nothing behind that blocks it.
    scenetest::FixedVersions::Install(table);
    group->OnStart(false, 1);
    ASSERT_EQ(loader->requests.size(), 1u);
    const auto own = PlayerMgr::Instance().GetGenerateData();
    // Compares pointers: the loader gets the very object the player manager holds, not a copy or a
    // template parsed from the text.
    EXPECT_EQ(loader->requests[0].templete, own);
    ASSERT_TRUE(own && own->get_Items());
    EXPECT_EQ(own->get_Items()->size(), 3u);
    // The provider is global, so it is taken out again to keep the avatar table from leaking into
    // later tests.
    IVersionManager::SetProvider(nullptr);
}

TEST_F(TweenRoleStepsTest, ALoadedRoleJoinsTheTargetAndHandsOverUnlessTheStageWasClaimed) {
    struct Case {
        const char* name;
        bool earlierClaim;  // an instant step before it in the same stage takes the advance
        bool callback;
        int stageAfterLoad;
    };
    // Unclaimed, the group waits in stage 1 and the arriving role moves it to 2. With an earlier
    // claim it is in stage 2 before the role arrives, and the arrival must not push it on to 3.
    // Without callback the role is attached all the same but the stage stays 1.
    const Case cases[] = {
        {"unclaimed", false, true, 2},
        {"claimed before it", true, true, 2},  // the earlier step moved on already
        {"without callback", false, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loader->requests.clear();
        group->tweens.clear();
        if (c.earlierClaim) Add(1, S::WidgetDepth, target, {3, 0, 0, 0});
        Add(1, S::RoleLoad, target, {310001, 0, 0, 0}, {}, "", c.callback);
        Add(2, S::Delay, target, {}, {}, "", false);  // stalls: no callback
        group->OnStart(false, 1);
        EXPECT_EQ(group->groupId, c.earlierClaim ? 2 : 1);
        ASSERT_EQ(loader->requests.size(), 1u);
        auto role = loader->Answer(0);
        EXPECT_EQ(group->groupId, c.stageAfterLoad);
        auto& t = role->transform();
        EXPECT_EQ(t.parent(), &target->transform());
        // The role came with position (5, 6, 7) and scale 2; joining the target resets both, so it
        // sits exactly on the target.
        EXPECT_EQ(t.localPosition(), engine::Vector3::zero());
        EXPECT_EQ(t.localScale(), engine::Vector3::one());
        EXPECT_EQ(role->gameObject().layer(), 9);
        // The layer has to reach the children too, not just the role's root object.
        EXPECT_EQ(t.GetChild(0)->gameObject().layer(), 9);
        ASSERT_FALSE(group->_roles.empty());
        EXPECT_EQ(group->_roles.back().Get(), static_cast<IQXFAIRole*>(role.Get()));
    }
    // The group became one of the screen's pool hosts, once, and gives its roles back with them.
    EXPECT_EQ(screen->PoolHostCount(), 1u);
    // The list is copied first because PoolPush empties the group's own, and the roles are still
    // needed to read their push counts.
    auto roles = group->_roles;
    group->PoolPush();
    EXPECT_TRUE(group->_roles.empty());
    for (auto& r : roles) EXPECT_EQ(dynamic_cast<FakeRole*>(r.Get())->pushes, 1);
}

// A reset (the loop's restart too) and a clear give the loaded roles back, each once, however
// the screen's pool push and these calls follow one another.
TEST_F(TweenRoleStepsTest, ResetAndClearGiveTheLoadedRolesBackOnce) {
    struct Case {
        const char* name;
        void (*drop)(nTweenGroup&);
    };
    // In the last case the pool push has already emptied the list, so the reset that follows finds
    // nothing to return and the count stays at 1. Emptying the list along with the push is what
    // prevents a double return.
    const Case cases[] = {
        {"reset", [](nTweenGroup& g) { g.ResetToBegin(); }},
        {"clear", [](nTweenGroup& g) { g.Clear(); }},
        {"pool push then reset",
         [](nTweenGroup& g) {
             g.PoolPush();
             g.ResetToBegin();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loader->requests.clear();
        group->tweens.clear();
        // Without callback the group remains in stage 1 after the role arrives, so the drop under
        // test is the only thing that can return it.
        Add(1, S::RoleLoad, target, {310001, 0, 0, 0}, {}, "", false);
        group->OnStart(false, 1);
        ASSERT_EQ(loader->requests.size(), 1u);
        auto role = loader->Answer(0);
        ASSERT_EQ(group->_roles.size(), 1u);
        c.drop(*group);
        EXPECT_TRUE(group->_roles.empty());
        EXPECT_EQ(role->pushes, 1);
    }
}

TEST_F(TweenRoleStepsTest, ARoleArrivingAfterItsGroupIsGoneGoesBackToItsPool) {
    Add(1, S::RoleLoad, target, {310001, 0, 0, 0});
    group->OnStart(false, 1);
    // Takes the target along, as a child of the root. The loader still holds the callback, which
    // therefore has to notice that its group is gone before it touches group or target.
    engine::DestroyImmediate(Ref<engine::Object>(root.Get()));
    auto role = loader->Answer(0);
    EXPECT_EQ(role->pushes, 1);
    // The late role was not attached anywhere, so it goes back without a parent.
    EXPECT_EQ(role->transform().parent(), nullptr);
}

TEST_F(TweenRoleStepsTest, RoleMotionsPlayByIdOrStateAndHandOverWhenTheMotionStops) {
    struct Case {
        const char* name;
        TweenVector4 from;
        QXFMotionState state;
        int32_t motionId;
    };
    // from.x is the motion state, 3 being Run, and from.z a motion id. A non-zero id wins, and the
    // state is then passed as None although from.x still says 3.
    const Case cases[] = {
        {"by state", {3, 0, 0, 0}, QXFMotionState::Run, 0},
        {"by id before state", {3, 0, 4012, 0}, QXFMotionState::None, 4012},
    };
    // The role sits on a child of the target.
    auto body = GameObject::Create("Body");
    body->transform().SetParent(&target->transform(), false);
    auto role = body->AddComponent<FakeRole>();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        group->tweens.clear();
        role->motions.clear();
        Add(1, S::RoleMotion, target, c.from);
        Add(2, S::Delay, target, {}, {}, "", false);
        group->OnStart(false, 1);
        ASSERT_EQ(role->motions.size(), 1u);
        const auto& m = role->motions[0];
        EXPECT_EQ(m.state, c.state);
        EXPECT_EQ(m.motionId, c.motionId);
        EXPECT_FALSE(m.isIdle);
        EXPECT_EQ(m.animSpeed, 1);
        EXPECT_TRUE(m.setEvent);
        // Starting the motion does not end the stage. The group waits for the stop event the step
        // asked for with setEvent, and StopMotion below delivers it.
        EXPECT_EQ(group->groupId, 1);
        role->StopMotion();
        EXPECT_EQ(group->groupId, 2);
    }
}

TEST_F(TweenRoleStepsTest, ARoleMotionWithoutRoleHoldsTheAdvanceAndStallsItsStage) {
    // There is no role on or below the target, so no motion starts and no stop event can come. The
    // step has claimed the advance nevertheless, and the stage never ends.
    Add(1, S::RoleMotion, target, {3, 0, 0, 0});
    Add(1, S::WidgetDepth, target, {4, 0, 0, 0});  // instant, after it: leaves the advance alone
    Add(2, S::Delay, target);
    group->OnStart(false, 1);
    // Four frames make one second, four times the step's duration, so the stall is not just a wait
    // that is still running.
    engine::Loop::StepFrames(4, 0.25f);
    EXPECT_EQ(group->groupId, 1);
    // The second step did its work; only its right to move the stage on was taken.
    EXPECT_EQ(target->GetComponent<widgets::Widget>()->depth(), 4);
}

TEST_F(TweenRoleStepsTest, GuideConditionsAndEffectReplaysActAndHandOverAtOnce) {
    Add(1, S::GuideCondition, {}, {90005.7f, 1, 0, 0});  // no target needed
    Add(2, S::GuideCondition, target, {12, 0, 0, 0});
    Add(3, S::ReplayParticle, target);
    Add(4, S::Delay, target, {}, {}, "", false);
    group->OnStart(false, 1);
    // Three stages pass within the OnStart call itself, with no frame in between.
    EXPECT_EQ(group->groupId, 4);
    // from.x is cut to an integer, so 90005.7 arrives as 90005, and from.y becomes the once flag:
    // 1 gives true, 0 gives false.
    EXPECT_EQ(guide->calls, (std::vector<GuideCall>{{50, 90005, 0, 0, 0, true, false},
                                                    {50, 12, 0, 0, 0, false, false}}));
    EXPECT_EQ(replay->replayed, (std::vector<GameObject*>{target.Get()}));
}

TEST_F(TweenRoleStepsTest, TheShinyStepSwitchesTheSpriteMaterialByItsFlag) {
    auto shader = engine::Shader::Register("Unlit/Transparent Colored",
                                           {{"_Gray_Amount", 0}, {"_Enable_Shinny", 0}});
    auto atlasObject = GameObject::Create("Atlas");
    auto atlas = atlasObject->AddComponent<widgets::Atlas>();
    auto plain = Material::Create(shader);
    // The atlas object carries the plain material, the look the sprite must return to when the
    // flag is off.
    atlasObject->AddComponent<QXWidgetMaterial>()->material = plain;
    auto icon = GameObject::Create("Icon");
    auto sprite = icon->AddComponent<widgets::Sprite>();
    sprite->set_atlas(atlas);
    auto shiny = [&] {
        // The sprite may have no material, so the pointer is tested before the shader value is
        // read.
        auto m = QXWidgetLooks::SpriteMaterial(*sprite);
        return m && m->GetFloat("_Enable_Shinny") == 1;
    };
    // The reference stays valid for the whole test because no further step is added; the flag is
    // changed through it between starts.
    auto& step = Add(1, S::Shinny, icon, {}, {1, 0, 0, 0});
    group->OnStart(false, 1);
    EXPECT_TRUE(shiny());
    step.tweener.to.x = 0;
    group->OnStart(false, 1);
    EXPECT_FALSE(shiny());
    // Switching off gives back the atlas's own material object, not a copy with the value set to
    // 0.
    EXPECT_EQ(QXWidgetLooks::SpriteMaterial(*sprite), plain);

    // Reverting uses the same flag; applied at once, the begin state is the other look.
    step.tweener.to.x = 1;
    group->OnRevert();
    EXPECT_TRUE(shiny());
    group->ResetToBegin();
    EXPECT_FALSE(shiny());
    // Stopping at once applies the end state, and with to.x = 1 that is the shiny look again.
    group->StopImmediate();
    EXPECT_TRUE(shiny());
}

}  // namespace
}  // namespace qx::toolkittest
