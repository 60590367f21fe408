/*
 * Keeps one program-wide list of atlases and searches it by sprite name. Add and Remove sweep out
 * dead references as they go, while Find and Atlases skip them and leave the list as it is.
 */
#include "widgets/AtlasLibrary.h"

#include <algorithm>

#include "base/StaticReset.h"
#include "widgets/Sprite.h"

namespace widgets {
namespace {

// Weak references: an atlas dropped by a statics reset (no OnDestroy) is skipped, never touched.
std::vector<engine::Ref<Atlas>>& Joined() {
    static std::vector<engine::Ref<Atlas>> atlases;
    static qx::StaticResetRegistration reset([] { atlases.clear(); });
    return atlases;
}

}  // namespace

void AtlasLibrary::Add(Atlas& atlas) {
    auto& joined = Joined();
    std::erase_if(joined, [](const engine::Ref<Atlas>& a) { return !a; });
    const engine::Ref<Atlas> ref(&atlas);
    // An atlas already listed keeps its place, which matters because Find returns the first match.
    if (std::find(joined.begin(), joined.end(), ref) == joined.end()) joined.push_back(ref);
}

void AtlasLibrary::Remove(const Atlas& atlas) {
    std::erase_if(Joined(), [&](const engine::Ref<Atlas>& a) { return !a || a.Get() == &atlas; });
}

engine::Ref<Atlas> AtlasLibrary::Find(std::string_view spriteName) {
    if (spriteName.empty()) return {};
    for (const auto& atlas : Joined())
        if (atlas && atlas->GetSprite(spriteName)) return atlas;
    // An empty reference means no live atlas holds the name.
    return {};
}

std::vector<engine::Ref<Atlas>> AtlasLibrary::Atlases() {
    std::vector<engine::Ref<Atlas>> live;
    for (const auto& atlas : Joined())
        if (atlas) live.push_back(atlas);
    return live;
}

}  // namespace widgets
