#include "battle/engine/loader/grid/QXFWorldRoot.h"

#include "base/StaticReset.h"
#include "engine/GameObject.h"

namespace qx::battle {

namespace {

engine::Ref<engine::Transform>& RootSlot() {
    static engine::Ref<engine::Transform> root;
    return root;
}

const StaticResetRegistration resetRoot([] { RootSlot() = {}; });

}  // namespace

engine::Ref<engine::Transform> QXFWorldRoot::Root() {
    auto& root = RootSlot();
    if (root) return root;
    // A hidden battle keeps its root inactive; it is still the root.
    if (auto found = engine::FindObjectOfType<QXFWorldRoot>(true)) {
        root = engine::Ref<engine::Transform>(&found->transform());
    } else {
        // It carries the behaviour so that a later search finds it instead of making another.
        auto go = engine::GameObject::Create(kObjectName);
        go->AddComponent<QXFWorldRoot>();
        root = engine::Ref<engine::Transform>(&go->transform());
    }
    return root;
}

void QXFWorldRoot::Awake() { RootSlot() = engine::Ref<engine::Transform>(&transform()); }

void QXKeepAcrossScenes::Awake() {
    engine::DontDestroyOnLoad(engine::Ref<engine::Object>(&gameObject()));
}

}  // namespace qx::battle
