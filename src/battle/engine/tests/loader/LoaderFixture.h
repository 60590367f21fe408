/*
 * Lets a test drive the fight loader and see what it asks of its surroundings. The fakes write
 * each call down as a short text or a count, and the test compares these records afterwards.
 * LoaderTest makes fresh fakes for each test, but the loader is one shared instance, so a test
 * that needs them hands them over with Attach. The free functions build scripts to feed in and
 * read ids or queued requests back out, while Consts fills the constants dictionary and installs
 * it.
 */
#pragma once
// The fight loader over fakes of its presentation seams (behaviours, as the presentation's are),
// constants of the test's own, and scripts built in code.
#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "battle/engine/loader/QXFightLoader.h"
#include "data/ConstDict.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "network/NetMgr.h"
#include "protocol/RpgDungeonRequest.h"
#include "ui/toolkit/tests/ConstTestSupport.h"

namespace qx::battle::loadertest {

using engine::GameObject;
using engine::Ref;

// Being a Behaviour lets it be added to a GameObject, while the loader gets it through the
// interface.
class FakeController final : public engine::Behaviour, public IQXFBattleFieldController {
  public:
    std::vector<std::string> calls;
    void CallNextAction(bool fromNetwork) override {
        calls.push_back(std::string("next ") + (fromNetwork ? "net" : "local"));
    }
    void CallFightResult(bool isForce, bool sendReq) override {
        // to_string turns each bool into a digit, so a forced result without a request is recorded
        // as "result 10".
        calls.push_back("result " + std::to_string(isForce) + std::to_string(sendReq));
    }
};

// All methods write to one list, so a test can check the order of calls across them.
class FakeView final : public engine::Behaviour, public IQXFightView {
  public:
    std::vector<std::string> calls;
    FightScript bound;
    void SetFightScript(FightScript script) override {
        // The script is moved first and then read through bound, since the parameter is empty
        // after the move. A null script is recorded as "bind -1".
        bound = std::move(script);
        calls.push_back("bind " + std::to_string(bound ? bound->get_RespType() : -1));
    }
    void HideWaitTip() override { calls.push_back("hide tip"); }
    void SetLogVisiable(bool visible) override {
        calls.push_back(std::string("log ") + (visible ? "on" : "off"));
    }
    void AutoUseSkill() override { calls.push_back("auto skill"); }
    void Complement() override { calls.push_back("complement"); }
};

class FakeSkillButton final : public engine::Behaviour, public IQXFSkillUI {
  public:
    // Exists from construction, so Button can fill in the ids straight away, and callers of
    // BoundSkillData share this same object.
    std::shared_ptr<msg::SkillData> data = std::make_shared<msg::SkillData>();
    int used = 0;
    std::shared_ptr<msg::SkillData> BoundSkillData() override { return data; }
    void UseSkill() override { ++used; }
};

// Removing clears the list as well as counting, so summaries asked for afterwards are empty.
struct FakeRoster final : IQXFightRoleRoster {
    std::vector<QXFRoleSummary> roles;
    int removed = 0;
    void RemoveAllRoles() override {
        ++removed;
        roles.clear();
    }
    std::vector<QXFRoleSummary> RoleSummaries() override { return roles; }
};

// Only the kind and the id are set; a test adds any further fields itself.
inline QXFightLoader::Action MakeAction(int32_t id, int8_t opType = 1) {
    auto a = std::make_shared<msg::FightActionResponse>(opType);
    a->set_Action_id(id);
    return a;
}

// Keeps the given order and any repeated id, and no ids give an empty list, not a null one.
inline std::shared_ptr<QXFightLoader::ActionList> Actions(std::initializer_list<int32_t> ids) {
    auto list = std::make_shared<QXFightLoader::ActionList>();
    for (int32_t id : ids) list->push_back(MakeAction(id));
    return list;
}

inline FightScript Script(int8_t respType, std::initializer_list<int32_t> ids) {
    auto s = std::make_shared<msg::RpgFightResponse>(respType);
    s->set_FightActionList(Actions(ids));
    return s;
}

// A null script and a script without a list both give an empty result, so a test that must tell
// them apart checks the pointer first.
inline std::vector<int32_t> IdsOf(const FightScript& s) {
    std::vector<int32_t> ids;
    if (s && s->get_FightActionList())
        for (const auto& a : *s->get_FightActionList()) ids.push_back(a->get_Action_id());
    return ids;
}

// The dungeon requests queued since the last call.
inline std::vector<std::shared_ptr<msg::RpgDungeonRequest>> SentDungeon() {
    std::vector<std::shared_ptr<msg::RpgDungeonRequest>> out;
    // Each pass takes one request off the shared queue until none is left, so a second call
    // returns only newer ones.
    while (auto rw = NetMgr::Instance().TakeRequest()) {
        EXPECT_EQ(rw->requestType, 98);
        // A request of another class is taken off the queue but left out of the result.
        if (auto r = std::dynamic_pointer_cast<msg::RpgDungeonRequest>(rw->request))
            out.push_back(r);
    }
    return out;
}

// Each setter creates its map on first use and returns the object, so calls chain: Consts().Int(5,
// 7).Text(6, "a").Use(). Setting the same id again replaces its value, and nothing is installed
// until Use.
struct Consts {
    std::shared_ptr<com::tolvo::messages::ConstStringDict> dict =
        std::make_shared<com::tolvo::messages::ConstStringDict>("1");
    Consts& Text(int32_t id, std::string text) {
        if (!dict->get_StrDicts())
            dict->set_StrDicts(std::make_shared<OrderedMap<int32_t, std::string>>());
        dict->get_StrDicts()->insert_or_assign(id, std::move(text));
        return *this;
    }
    Consts& IntList(int32_t id, std::vector<int32_t> list) {
        if (!dict->get_I32LDicts())
            dict->set_I32LDicts(
                std::make_shared<OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>>());
        dict->get_I32LDicts()->insert_or_assign(id, std::make_shared<std::vector<int32_t>>(list));
        return *this;
    }
    Consts& Int(int32_t id, int32_t value) {
        if (!dict->get_I32Dicts())
            dict->set_I32Dicts(std::make_shared<OrderedMap<int32_t, int32_t>>());
        dict->get_I32Dicts()->insert_or_assign(id, value);
        return *this;
    }
    void Use() { toolkittest::UseConstants(dict); }
};

class LoaderTest : public ::testing::Test {
  protected:
    QXFightLoader& loader = QXFightLoader::Instance();
    // Each object is declared before its component, because members are initialised in this order
    // and the component is added to the object.
    Ref<GameObject> ctrlObject = GameObject::Create("Controller");
    Ref<FakeController> ctrl = ctrlObject->AddComponent<FakeController>();
    Ref<GameObject> viewObject = GameObject::Create("View");
    Ref<FakeView> view = viewObject->AddComponent<FakeView>();
    std::shared_ptr<FakeRoster> roster = std::make_shared<FakeRoster>();

    // Starts each test from a dictionary with no values added; a test that needs some installs its
    // own in its body.
    void SetUp() override { Consts().Use(); }
    // Kept apart from SetUp, so a test chooses when the loader gets its controller, view and
    // roster.
    void Attach() {
        loader.SetController(Ref<IQXFBattleFieldController>(ctrl.Get()));
        loader.SetUI(Ref<IQXFightView>(view.Get()));
        loader.SetRoleRoster(roster);
    }
    // Makes a button whose skill data carries the given role and skill ids; the used count on the
    // returned fake then shows whether it was pressed.
    Ref<FakeSkillButton> Button(int32_t role, int32_t skill) {
        auto go = GameObject::Create("Skill");
        auto b = go->AddComponent<FakeSkillButton>();
        b->data->set_Role_instance_id(role);
        b->data->set_Skill_id(skill);
        return b;
    }
};

}  // namespace qx::battle::loadertest
