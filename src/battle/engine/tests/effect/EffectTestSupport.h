/*
 * Serves effect templates to the tests through the same loader entry the battle uses, and records
 * the harm events those effects raise. The fixture puts its template loader in place and starts
 * listening before a test body runs. A pooled request then goes from the loader to the pool of
 * that template id and comes back through the caller's callback, while a request outside the pool
 * gets a newly built object. Time moves only when a test steps frames, so timers come due at exact
 * frame counts.
 */
#pragma once
// Effect templates built in code and served through the real scene-object pools: each effect
// has a drawn particle system (cap 500), a system with nothing to draw and a mesh renderer.
// Harm events on the game event bus are written down as they come.
#include <gtest/gtest.h>

#include <any>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "battle/engine/RegisterBattleEngine.h"
#include "battle/engine/effect/QXFParticle.h"
#include "engine/Assets.h"
#include "engine/GameObject.h"
#include "engine/Loop.h"
#include "engine/ParticleSystem.h"
#include "framework/PoolMgr.h"
#include "framework/QXLoader.h"
#include "network/GameEventManager.h"

namespace qx::battle::effecttest {

using engine::GameObject;
using engine::Ref;

// Runs n engine steps of delta seconds each. With the default of 0.1, Frames(5) is half a second
// and Frames(12) is 1.2 seconds.
inline void Frames(int n, float delta = 0.1f) {
    for (int i = 0; i < n; ++i) engine::Loop::Step(delta);
}

class EffectTemplates final : public IQXL {
  public:
    // Set an entry before the first load of its id: Build reads the map only when it makes a
    // template, and effects already pooled keep the value they were built with.
    std::map<int32_t, float> deathtimers;  // per template id; 5 when absent
    std::map<int32_t, int> loads;          // requests per template id (pooled or not)
    bool fail = false;

    // Has three outcomes: a forced failure, a unit from the pool (firstPool), or a new template.
    // The last one applies only the parent; position and rotation matter just on the pool path.
    Ref<engine::Object> Load(const std::type_info&, int32_t id, QXLResType type,
                             engine::Vector3 position, engine::Quaternion rotation,
                             engine::Transform* parent, Ref<engine::Object>, OnLoaded onLoaded,
                             int32_t, bool firstPool, bool isWorldSpace) override {
        EXPECT_EQ(type, QXLResType::TemplateParticle);
        if (fail) {
            // A failure still calls back, with an empty object and the error flag set, so the
            // caller is not left waiting.
            InvokeGuarded(onLoaded, Ref<engine::Object>{}, true);
            return {};
        }
        if (firstPool) {
            ++loads[id];
            auto pool = PoolMgr::GetPool(id, type, true);
            pool->Instantiate(
                QXPool::OnClone([onLoaded](Ref<IPoolUnit> unit, bool error) {
                    InvokeGuarded(onLoaded,
                                  Ref<engine::Object>(unit ? unit->PoolObj() : Ref<GameObject>{}),
                                  error || !unit);
                }),
                position, rotation, parent, isWorldSpace);
            return {};
        }
        auto source = Build(id);
        if (parent) source->transform().SetParent(parent, false);
        InvokeGuarded(onLoaded, Ref<engine::Object>(source), false);
        return {};
    }

    Ref<GameObject> Build(int32_t id) {
        // Static, so the shader is registered once and shared by the materials of later templates.
        static auto shader = engine::Shader::Register("Effect");
        auto root = GameObject::Create("fx" + std::to_string(id));
        auto particle = root->AddComponent<QXFParticle>();
        auto it = deathtimers.find(id);
        particle->deathtimer = it == deathtimers.end() ? 5.0f : it->second;
        particle->particleTagName = "fx";
        // Each child gets a renderer; the flags decide whether it also has a particle system and a
        // material. A renderer without a material is what makes "bare" a system with nothing to
        // draw.
        auto child = [&](const std::string& name, bool system, bool material) {
            auto go = GameObject::Create(name);
            go->transform().SetParent(&root->transform(), false);
            if (system) go->AddComponent<engine::ParticleSystem>()->maxParticles = 500;
            auto renderer = go->AddComponent<engine::Renderer>();
            if (material) renderer->set_sharedMaterials({engine::Material::Create(shader)});
        };
        child("drawn", true, true);
        child("bare", true, false);
        child("mesh", false, true);
        return root;
    }
};

// Every harm event: its id and its parameters.
struct HarmEvents {
    struct Event {
        int32_t id;
        std::vector<std::any> param;
    };
    std::vector<Event> seen;
    // Handlers are registered with a weak pointer to this, which expires together with the
    // recorder they write to. Don't copy a recorder after Listen: the copy would share the owner
    // and keep it alive while the handlers still point at the first one.
    std::shared_ptr<int> owner = std::make_shared<int>(0);

    void Listen() {
        for (int32_t id :
             {GameEventConst::FINGHT_HURT_PROCESS, GameEventConst::FINGHT_HURT_PROCESS_TEAM,
              GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER,
              GameEventConst::FINGHT_EFFECT_IMMED_TRIGGER_TEAM}) {
            GameEventManager::Instance().Register(
                id,
                GameEventHandler(
                    std::weak_ptr<const void>(owner), [this, id](const InputPtr& input) -> OutPtr {
                        // An event without input is recorded too, with an empty parameter list, so
                        // it still counts in the order of events.
                        seen.push_back({id, input ? input->param : std::vector<std::any>{}});
                        return nullptr;
                    }));
        }
    }
};

class EffectTest : public ::testing::Test {
  protected:
    std::shared_ptr<EffectTemplates> templates = std::make_shared<EffectTemplates>();
    HarmEvents events;

    void SetUp() override {
        RegisterBattleEngine();
        QXLoader::Loader() = templates;
        events.Listen();
    }

    // An effect of that template through its pool, as the battle loads it.
    Ref<QXFParticle> LoadEffect(int32_t id, engine::Transform* parent = nullptr) {
        // Stays empty when the load fails or the object has no particle component, so tests assert
        // on it before use. It is filled only if the callback runs before Load returns.
        Ref<QXFParticle> got;
        QXLoader::Load<GameObject>(id, QXLResType::TemplateParticle, engine::Vector3::zero(),
                                   engine::Quaternion::identity(), parent,
                                   QXLoader::OnLoaded<GameObject>([&](Ref<GameObject> go, bool) {
                                       if (go) got = go->GetComponent<QXFParticle>();
                                   }));
        return got;
    }
};

}  // namespace qx::battle::effecttest
