/*
 * Copies the world's root list into references, so unloading can destroy roots without changing
 * the list it walks.
 */
#include "engine/Scene.h"

#include "engine/World.h"

namespace engine {

std::vector<Ref<GameObject>> Scene::GetRootGameObjects() {
    std::vector<Ref<GameObject>> out;
    for (Transform* t : World::S().roots) out.emplace_back(&t->gameObject());
    return out;
}

void Scene::Unload() {
    for (auto& go : GetRootGameObjects())
        if (go && !go->dontDestroyOnLoad()) DestroyImmediate(go);
}

}  // namespace engine
