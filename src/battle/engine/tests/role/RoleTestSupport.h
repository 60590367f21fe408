#pragma once
// Real engine objects for the battle role tests: a role with its element table and body
// animator, listeners and soldiers that record what they hear, a fight view whose floating
// widgets follow their target, and the fight's roles by instance id.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/engine/role/QXFAIRole.h"
#include "battle/engine/tables/BattleKinds.h"
#include "battlerecords/QXFBuffer.h"
#include "battlerecords/QXFBufferDict.h"
#include "data/IVersionManager.h"
#include "engine/Animator.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/Time.h"
#include "framework/QXServices.h"
#include "network/tests/TableFiles.h"
#include "ui/framework/QXRefData.h"
#include "widgets/FollowTarget.h"

namespace qx::battle::roletest {

using engine::Ref;
using Journal = std::vector<std::string>;

inline void Frames(int n, float delta = 0.1f) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(delta);
}

inline std::shared_ptr<msg::QXFRoleMotion> Motion(int32_t id, QXFMotionState state) {
    auto m = std::make_shared<msg::QXFRoleMotion>(id);
    m->set_State(StoredMotionState(state));
    return m;
}

// A role configuration with the given motions and speeds (thousandths).
inline std::shared_ptr<msg::QXFRole> Config(
    int32_t id, std::vector<std::shared_ptr<msg::QXFRoleMotion>> motions, int32_t runSpeed = 0,
    int32_t walkSpeed = 0) {
    auto role = std::make_shared<msg::QXFRole>(id);
    role->set_MotionList(
        std::make_shared<std::vector<std::shared_ptr<msg::QXFRoleMotion>>>(std::move(motions)));
    auto attribute = std::make_shared<msg::QXFRoleAttribute>();
    attribute->set_RunSpeed(runSpeed);
    attribute->set_WalkSpeed(walkSpeed);
    role->set_Attribute(attribute);
    return role;
}

struct RoleObjects {
    Ref<engine::GameObject> root;
    Ref<QXRefData> table;
    Ref<engine::Animator> animator;  // on the "Body" child; none for a role without one
    Ref<QXFAIRole> role;
};

// A role object: element table and role on the root, the animator on a child with one state per
// motion id (each lasting `seconds`).
inline RoleObjects MakeRole(const std::string& name, const std::vector<int32_t>& motionIds,
                            float seconds = 1.0f, bool withAnimator = true) {
    RoleObjects r;
    r.root = engine::GameObject::Create(name);
    r.table = r.root->AddComponent<QXRefData>();
    if (withAnimator) {
        auto body = engine::GameObject::Create(name + "Body");
        body->transform().SetParent(&r.root->transform(), false);
        r.animator = body->AddComponent<engine::Animator>();
        r.animator->AddState("0", seconds, true);
        for (int32_t id : motionIds) r.animator->AddState(std::to_string(id), seconds, false);
    }
    r.role = r.root->AddComponent<QXFAIRole>();
    return r;
}

// A HUD widget, portrait or skill button that writes every call into its journal.
class RecordingListener : public engine::Behaviour,
                          public QXFRoleUIListener,
                          public QXFRoleSkillListener {
  public:
    std::string name = "ui";
    Journal* journal = nullptr;

    void UpdateHp(int64_t hp, int64_t maxHp, int64_t change, int8_t damageType, int8_t defenseType,
                  int64_t defenseValue, int64_t revertHP) override {
        Note("hp " + std::to_string(hp) + "/" + std::to_string(maxHp) + " change " +
             std::to_string(change) + " type " + std::to_string(damageType) + " def " +
             std::to_string(defenseType) + ":" + std::to_string(defenseValue) + " revert " +
             std::to_string(revertHP));
    }
    void UpdateDander(int32_t dander, int32_t maxDander, int32_t change) override {
        Note("dander " + std::to_string(dander) + "/" + std::to_string(maxDander) + " change " +
             std::to_string(change));
    }
    void UpdateSkillDander(int32_t changeDander) override {
        Note("skill dander " + std::to_string(changeDander));
    }
    void UpdateDefense(int8_t defenseType, int64_t defenseValue) override {
        Note("defense " + std::to_string(defenseType) + ":" + std::to_string(defenseValue));
    }
    void UpdateAttributeList(const std::vector<std::string>& attributeList) override {
        std::string all;
        for (const auto& a : attributeList) all += (all.empty() ? "" : ",") + a;
        Note("attributes " + all);
    }
    void UpdateMP(int32_t mp) override { Note("mp " + std::to_string(mp)); }
    void UpdateDander(int32_t dander) override { Note("button dander " + std::to_string(dander)); }
    void UpdateDeadState(bool isDead) override {
        Note(std::string("button dead ") + (isDead ? "yes" : "no"));
    }
    void UpdateSkillLockState(bool isLock) override {
        Note(std::string("button lock ") + (isLock ? "yes" : "no"));
    }

  protected:
    void Note(const std::string& text) {
        if (journal) journal->push_back(name + ": " + text);
    }
};

// A listener that also shows the dead state with an animation (HUD bar, portrait).
class RecordingDeadView : public RecordingListener, public QXFRoleDeadStateView {
  public:
    void UpdateDeadState(bool isDead, bool isSpring) override {
        Note(std::string("shown dead ") + (isDead ? "yes" : "no") + (isSpring ? " animated" : ""));
    }
    using RecordingListener::UpdateDeadState;
};

// A soldier group: dies (hides) and comes back (shows) on the events, records all of them.
class RecordingSoldier : public engine::Behaviour, public IQXFSoldier {
  public:
    Journal* journal = nullptr;
    Ref<QXFAIRole> role;
    Ref<QXFAIRole> Role() override { return role; }
    void Event(SoliderAction action) override {
        if (journal)
            journal->push_back(gameObject().name() + " " +
                               std::to_string(static_cast<int>(action)));
        if (action == SoliderAction::DIE || action == SoliderAction::Escape)
            gameObject().SetActive(false);
        if (action == SoliderAction::REBORN) gameObject().SetActive(true);
    }
};

inline std::vector<Ref<RecordingSoldier>> AddSoldiers(QXFAIRole& role,
                                                      const std::vector<bool>& active,
                                                      Journal* journal) {
    std::vector<Ref<RecordingSoldier>> out;
    for (size_t i = 0; i < active.size(); ++i) {
        auto go = engine::GameObject::Create("s" + std::to_string(i));
        auto s = go->AddComponent<RecordingSoldier>();
        s->journal = journal;
        go->SetActive(active[i]);
        role.AddSolider(Ref<IQXFSoldier>(s.Get()));
        out.push_back(s);
    }
    return out;
}

// A floating widget over its target, through the widget toolkit's scene follower.
class FloatingValue : public engine::Behaviour, public IQXFBloodUI {
  public:
    float risen = 0;
    IQXFBloodUIFactory::OnWidget onFinish;
    void Upward() override { risen += 35; }
    void Finish() {
        auto done = onFinish;
        if (done) InvokeGuarded(done, Ref<IQXFBloodUI>(this));
    }
};

// The fight view's widget maker: every widget is made at once, or held until Deliver().
class FloatingValueFactory : public IQXFBloodUIFactory {
  public:
    struct Made {
        int64_t val;
        int32_t valType;
        std::string text;
        Ref<engine::Transform> target;
        Ref<FloatingValue> widget;
        int frame;
    };
    std::vector<Made> made;
    bool holdCreation = false;
    std::vector<std::function<void()>> held;

    void CreateBloodUI(Ref<engine::Transform> target, int64_t val, int32_t valType,
                       const std::string& text, OnWidget onCreate, OnWidget onFinish) override {
        auto make = [=, this] {
            auto go = engine::GameObject::Create("blood" + std::to_string(made.size()));
            go->AddComponent<widgets::FollowTarget>()->target = target;
            auto w = go->AddComponent<FloatingValue>();
            w->onFinish = onFinish;
            made.push_back({val, valType, text, target, w, engine::Time::frameCount()});
            InvokeGuarded(onCreate, Ref<IQXFBloodUI>(w.Get()));
        };
        if (holdCreation) {
            held.push_back(make);
        } else {
            make();
        }
    }
    void Deliver() {
        auto pending = std::move(held);
        held.clear();
        for (auto& f : pending) f();
    }
};

// A version manager without files: tables read as absent unless a test sets them.
struct NoVersions : IVersionManager {
    std::shared_ptr<thrift::Record> GetResVersionData(const std::string&, bool,
                                                      const thrift::RecordInfo&) override {
        return nullptr;
    }
    static void Install() {
        auto versions = std::make_shared<NoVersions>();
        IVersionManager::SetProvider([versions] { return versions; });
    }
};

inline std::shared_ptr<msg::QXFBuffer> Buffer(int32_t id) {
    return std::make_shared<msg::QXFBuffer>(id);
}

// A buffer table of these rows, served until the test ends.
inline std::shared_ptr<nettest::TableFiles> InstallBuffers(
    const std::vector<std::shared_ptr<msg::QXFBuffer>>& rows) {
    auto tables = nettest::InstallTableFiles();
    auto items = std::make_shared<OrderedMap<int32_t, std::shared_ptr<msg::QXFBuffer>>>();
    for (const auto& row : rows) items->insert_or_assign(row->get_Id(), row);
    tables->Write("QXFBufferDict", msg::QXFBufferDict(items));
    return tables;
}

// The fight's roles by instance id.
class RoleDirectory : public IQXFRoleFinder {
  public:
    std::map<int32_t, Ref<QXFAIRole>> roles;
    Ref<QXFAIRole> GetRole(int32_t instanceId) override {
        auto it = roles.find(instanceId);
        return it == roles.end() ? Ref<QXFAIRole>() : it->second;
    }
};

}  // namespace qx::battle::roletest
