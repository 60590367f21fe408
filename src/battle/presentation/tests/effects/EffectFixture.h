/*
 * Sets up each test with a chain of loaders, a directory of roles and a marker grid, then lets
 * effect code run against them. A load request passes through the recorder to the template loader,
 * and the delivered object comes back through the recorder before the caller sees it. Harm events
 * end in a list the tests can count or read. Setup builds the loaders, handlers and grid; a test
 * then makes its roles and machine and steps frames to let them act.
 */
#pragma once
// A small battle field for the effect actions, projectiles and planes: the content's effect
// templates behind a loader that records every request and what it delivered, roles with mount
// points found by instance id, a grid of fight and start cells, and the harm events raised.
#include <gtest/gtest.h>

#include <any>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "battle/engine/effect/QXFParticle.h"
#include "battle/engine/loader/grid/QXFBattlePosition.h"
#include "battle/engine/loader/grid/QXFWorldRoot.h"
#include "battle/engine/role/QXFAIData.h"
#include "battle/engine/role/QXFAIRole.h"
#include "battle/engine/role/QXFRoleSeams.h"
#include "battle/engine/tests/role/RoleTestSupport.h"
#include "battle/presentation/RegisterBattlePresentation.h"
#include "battle/presentation/effects/QXFEffectTemplates.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "fsm/Description.h"
#include "fsm/Machine.h"
#include "network/GameEventManager.h"
#include "protocol/HarmTargetResponse.h"
#include "ui/framework/QXRefData.h"

namespace qx::battle::effecttest {

using engine::GameObject;
using engine::Quaternion;
using engine::Ref;
using engine::Transform;
using engine::Vector3;

// Records each request, then hands it to the loader below (the content's templates).
class RecordingLoader final : public IQXL {
  public:
    // The parent is a plain pointer that the record does not own, so it may be followed only while
    // that transform exists, whereas `made` is a counted or tracked engine reference kept with the
    // request.
    struct Request {
        int32_t id;
        QXLResType type;
        Vector3 position;
        Quaternion rotation;
        Transform* parent;
        bool isWorld;
        Ref<GameObject> made;  // what was delivered, none when nothing was
    };
    std::shared_ptr<IQXL> inner;
    // Shared entries, because the load callback writes to its own record after the list may have
    // grown and moved its elements.
    std::vector<std::shared_ptr<Request>> requests;

    Ref<engine::Object> Load(const std::type_info& type, int32_t id, QXLResType resType,
                             Vector3 position, Quaternion rotation, Transform* parent,
                             Ref<engine::Object> user, OnLoaded onLoaded, int32_t prority,
                             bool firstPool, bool isWorldSpace) override {
        auto r = std::make_shared<Request>(
            Request{id, resType, position, rotation, parent, isWorldSpace, {}});
        // Listed before the request is passed on, so one that fails or has not been delivered yet
        // still counts, with `made` empty.
        requests.push_back(r);
        // Fills in the record first and calls the caller's callback second, so code run by that
        // callback already finds `made` set.
        OnLoaded record = [r, onLoaded](Ref<engine::Object> o, bool error) {
            r->made = o.As<GameObject>();
            InvokeGuarded(onLoaded, o, error);
        };
        // With no inner loader the result is an empty reference and `onLoaded` is not called at
        // all; the request stays on record.
        return inner ? inner->Load(type, id, resType, position, rotation, parent, user,
                                   std::move(record), prority, firstPool, isWorldSpace)
                     : Ref<engine::Object>();
    }
    // Matches in the order they were requested. An id of 0 stands for any id, so Of(type) gives
    // every request of that type. The entries are shared with `requests`, so a later delivery
    // shows in them too.
    std::vector<std::shared_ptr<Request>> Of(QXLResType type, int32_t id = 0) const {
        std::vector<std::shared_ptr<Request>> out;
        for (const auto& r : requests)
            if (r->type == type && (id == 0 || r->id == id)) out.push_back(r);
        return out;
    }
};

using Directory = roletest::RoleDirectory;

// A harm event as the battle field controller would receive it.
struct Raised {
    // The event id tells which fields below are filled: `role` and `harm` for the two single
    // events, `harms` for the two team events.
    int32_t id;
    Ref<QXFAIRole> role;                 // single entries
    HarmRecord harm;                     // single entries
    std::vector<QXFRoleHarmData> harms;  // lists
};

class EffectFixture : public ::testing::Test {
  protected:
    static constexpr int kMount = 20001;  // the mount point on every role
    static constexpr int kMuzzle = QXFAIRole::kMuzzleElement;

    std::shared_ptr<RecordingLoader> loader = std::make_shared<RecordingLoader>();
    std::shared_ptr<Directory> directory = std::make_shared<Directory>();
    std::vector<Raised> raised;
    Ref<GameObject> scene;

    void SetUp() override {
        presentation::RegisterBattlePresentation();
        presentation::effects::QXFEffectTemplates::AddFolder(
            std::filesystem::path(QX_CONTENT_SOURCE_DIR) / "effects");
        // The loader slot outlives a test and can still hold the recorder of the one before, so it
        // is emptied before the template loader is installed.
        QXLoader::Loader() = nullptr;
        presentation::effects::QXFEffectTemplateLoader::Install();
        // Must be read before the slot is overwritten on the next line; the other way round the
        // recorder would be its own inner loader and Load would call itself without end.
        loader->inner = QXLoader::Loader();
        QXLoader::Loader() = loader;
        QXServices::Instance().Regist<IQXFRoleFinder>(directory);
        for (int32_t id :
             {GameEventConst::FINGHT_HURT_PROCESS, GameEventConst::FINGHT_HURT_PROCESS_TEAM,
              GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER,
              GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER_TEAM}) {
            GameEventManager::Instance().Register(id, [this, id](const InputPtr& in) -> OutPtr {
                Raised r{id, {}, {}, {}};
                // The parameters are read by position and type, and these differ between single
                // and team events, so an id added to the loop above needs its layout handled here.
                if (id == GameEventConst::FINGHT_HURT_PROCESS ||
                    id == GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER) {
                    r.role = in->GetParam<Ref<QXFAIRole>>(0);
                    r.harm = in->GetParam<HarmRecord>(1);
                } else {
                    r.harms = in->GetParam<std::vector<QXFRoleHarmData>>(0);
                }
                raised.push_back(std::move(r));
                return nullptr;
            });
        }
        MakeGrid();
    }

    // A role at `at` with its mount point 1 above it and its muzzle 2 ahead of it.
    Ref<QXFAIRole> MakeRole(const std::string& name, int32_t instance, Vector3 at,
                            const char* tag = "Attacker") {
        auto go = GameObject::Create(name);
        go->set_tag(tag);
        auto table = go->AddComponent<QXRefData>();
        go->transform().set_position(at);
        // The points are children placed by local offset, so they follow the role when it moves or
        // turns. An unturned role at (5, 0, 0) has its mount at (5, 1, 0) and its muzzle at (5, 0,
        // 2).
        for (auto [id, offset] :
             {std::pair{kMount, Vector3(0, 1, 0)}, std::pair{kMuzzle, Vector3(0, 0, 2)}}) {
            auto point = GameObject::Create(name + "." + std::to_string(id));
            point->transform().SetParent(&go->transform(), false);
            point->transform().set_localPosition(offset);
            table->AddItem<Transform>(id, Ref<Transform>(&point->transform()));
        }
        auto role = go->AddComponent<QXFAIRole>();
        role->Data()->InstanceId = instance;
        // Makes the role findable by instance id through the registered finder; a second role with
        // the same id takes over the entry.
        directory->roles[instance] = role;
        return role;
    }
    static HarmRecord Harm(int32_t target, int64_t damage = -10) {
        auto h = std::make_shared<msg::HarmTargetResponse>();
        h->set_TargetObjectID(target);
        h->set_DamageHp_long(damage);
        return h;
    }
    // The attack targets of the skill: one group per list of harm entries.
    static void SetHarm(QXFAIData& data, std::vector<std::vector<HarmRecord>> groups) {
        // Earlier targets are dropped, not added to. Groups {a, b} and {c} leave two entries,
        // holding two records and one.
        data.CurrentHarmData.clear();
        for (auto& g : groups)
            data.CurrentHarmData.push_back(
                {nullptr, std::make_shared<std::vector<HarmRecord>>(std::move(g))});
        // Has to come after the fill, since it takes no arguments and can work only from what the
        // data already holds.
        data.SplitHarmDatas();
    }
    // Fight cells g at (40000 + 4g, 0, 40000), start cells 1 at z 39960, 2 at z 40040.
    void MakeGrid() {
        scene = GameObject::Create("FightScene");
        auto table = scene->AddComponent<QXRefData>();
        auto marker = [&](int id, Vector3 at) {
            auto m = GameObject::Create("m" + std::to_string(id));
            m->transform().SetParent(&scene->transform(), false);
            m->transform().set_localPosition(at);
            table->AddItem<Transform>(id, Ref<Transform>(&m->transform()));
        };
        // Six columns, 4 apart: column 3 has its fight cell at (40012, 0, 40000) and its start
        // cells 40 before and behind it in z.
        for (int g = 0; g < 6; ++g) {
            const float x = 40000.0f + 4.0f * static_cast<float>(g);
            marker(QXFBattlePosition::FightCellId(g), {x, 0, 40000});
            marker(QXFBattlePosition::StartCellId(1, g), {x, 0, 39960});
            marker(QXFBattlePosition::StartCellId(2, g), {x, 0, 40040});
        }
        // Added last, so the table is complete for anything the component looks up as it is added.
        scene->AddComponent<QXFBattlePosition>();
    }
    // A machine whose state "GO" holds the one action given (JSON), entered by the event GO.
    static Ref<::fsm::Machine> Machine(GameObject& go, const std::string& action,
                                       const std::string& variables = "{}") {
        // `action` is pasted in as one JSON object and `variables` as a whole one. The machine
        // starts in Idle, so the action waits for the GO event; DONE leads from Go back to Idle,
        // and IDLE does so from either state.
        return ::fsm::Machine::Add(
            go, ::fsm::Description::Parse(
                    R"({"name": "Skill", "start": "Idle", "variables": )" + variables +
                        R"(, "globalTransitions": {"GO": "Go", "IDLE": "Idle"}, "states": {
                        "Idle": {}, "Go": {"actions": [)" +
                        action + R"(], "transitions":
                        {"DONE": "Idle"}}}})",
                    "test.json"));
    }
    // At the default step, 20 frames make one second of game time.
    static void Frames(int n, float delta = 0.05f) { engine::Loop::StepFrames(n, delta); }
    // Distance on the ground, height ignored: (0, 5, 0) and (3, 0, 4) are 5 apart.
    static float Flat(Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.z - b.z); }
    // Counts events, not targets: a team event with three entries adds one.
    int Count(int32_t id) const {
        int n = 0;
        for (const auto& r : raised) n += r.id == id;
        return n;
    }
};

}  // namespace qx::battle::effecttest
