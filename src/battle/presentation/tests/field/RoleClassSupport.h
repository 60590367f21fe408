#pragma once
// The role classes on real engine objects, with a recorder of the fight events they raise and a
// stand-in for the controller's queue that sends one triggered state per frame.
#include <gtest/gtest.h>

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "battle/engine/role/QXFAIData.h"
#include "battle/presentation/PresentationAreas.h"
#include "battle/presentation/field/QXFAIFsmRole.h"
#include "battle/presentation/fsm/MachineActions.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "fsm/Description.h"
#include "fsm/Machine.h"
#include "network/GameEventManager.h"
#include "ui/framework/QXRefData.h"

namespace qx::battle::presentation::roletest {

using engine::GameObject;
using engine::Ref;

struct Raised {
    int32_t id = 0;
    Ref<QXFAIRole> role;  // parameter 0 of the finish events
    std::string state;    // parameter 1 of the execute event
    Ref<::fsm::Machine> machine;
    std::shared_ptr<msg::HarmTargetResponse> harm;  // the one-record harm events
    std::vector<QXFRoleHarmData> harms;             // the harm-list events
};

// Records every fight event the roles raise; queues triggered states and sends one a frame from
// Pump(), as the battle field controller does.
class FightEvents {
  public:
    std::vector<Raised> raised;
    ::fsm::EventQueue queue;

    FightEvents() {
        for (int32_t id :
             {GameEventConst::FINGHT_EXECUTE_EVENT, GameEventConst::FINGHT_READY_FINISH,
              GameEventConst::FINGHT_SKILL_FINISH, GameEventConst::FINGHT_MOVE_FINISH,
              GameEventConst::FINGHT_BLESSING_SKILL_FINISH,
              GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER,
              GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER_TEAM})
            GameEventManager::Instance().Register(
                id, GameEventHandler(std::weak_ptr<const void>(owner_),
                                     [this, id](const InputPtr& in) -> OutPtr {
                                         Record(id, in);
                                         return nullptr;
                                     }));
    }
    std::vector<int32_t> Ids() const {
        std::vector<int32_t> out;
        for (const auto& r : raised) out.push_back(r.id);
        return out;
    }
    std::vector<std::string> States() const {
        std::vector<std::string> out;
        for (const auto& r : raised)
            if (r.id == GameEventConst::FINGHT_EXECUTE_EVENT) out.push_back(r.state);
        return out;
    }
    size_t Count(int32_t id) const {
        size_t n = 0;
        for (const auto& r : raised) n += r.id == id ? 1 : 0;
        return n;
    }
    // Frames until an event of that id has been raised (true), at most `limit` of them.
    bool RunUntil(int32_t id, int limit = 400, float delta = 0.05f) {
        for (int i = 0; i < limit; ++i) {
            if (Count(id) > 0) return true;
            Frames(1, delta);
        }
        return Count(id) > 0;
    }
    // Frames, each sending at most one queued state first.
    void Frames(int n, float delta = 0.1f) {
        for (int i = 0; i < n; ++i) {
            queue.SendNext();
            engine::Loop::StepFrames(1, delta);
        }
    }

  private:
    void Record(int32_t id, const InputPtr& in) {
        Raised r;
        r.id = id;
        if (id == GameEventConst::FINGHT_EXECUTE_EVENT) {
            r.machine = in->GetParam<Ref<::fsm::Machine>>(0);
            r.state = in->GetParam<std::string>(1);
            queue.Push(r.machine, r.state);
        } else if (id == GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER_TEAM) {
            r.harms = in->GetParam<std::vector<QXFRoleHarmData>>(0);
        } else if (in) {
            r.role = in->GetParam<Ref<QXFAIRole>>(0);
            if (id == GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER)
                r.harm = in->GetParam<std::shared_ptr<msg::HarmTargetResponse>>(1);
        }
        raised.push_back(r);
    }
    std::shared_ptr<int> owner_ = std::make_shared<int>(0);
};

// A role of class T on an object of its own with an element table, as the role models have.
template <class T>
Ref<T> MakeRole(const std::string& name, int32_t team = 1) {
    auto go = GameObject::Create(name);
    go->AddComponent<QXRefData>();
    auto role = go->template AddComponent<T>();
    role->SetTeamId(team);
    return role;
}

inline Ref<::fsm::Machine> AddMachine(GameObject& go, const std::string& json) {
    return ::fsm::Machine::Add(go, ::fsm::Description::Parse(json, "test.json"));
}

class RoleClassTest : public ::testing::Test {
  protected:
    void SetUp() override {
        field::Register();
        machines::Register();
    }
    FightEvents events;
};

}  // namespace qx::battle::presentation::roletest
