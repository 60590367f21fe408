/*
 * Builds and hands out one atlas per pair of icon type and general, so that showing an icon is
 * only a cache lookup. Cache first has Init load the atlas templates, then loads the texture
 * bundle and copies each template for each texture whose name is a number. Load and the texture
 * getters only read that cache and never start a load. All of it shares one static State, and
 * Release replaces that state and raises its generation so that late bundle answers are ignored.
 */
#include "ui/framework/QXGeneralIcon.h"

#include <charconv>
#include <map>

#include "base/StaticReset.h"
#include "engine/Transform.h"
#include "framework/ObjectInstantiate.h"
#include "framework/QXLoader.h"
#include "framework/QXServices.h"
#include "framework/SceneExtensions.h"
#include "framework/XLogger.h"
#include "ui/framework/QXTriggerSeams.h"
#include "update/ABSMgr4.h"
#include "widgets/AtlasLibrary.h"

namespace qx {
namespace {

struct State {
    // Loaded templates by atlas id; they are the sources of the copies and are not shown
    // themselves.
    std::map<int64_t, engine::Ref<engine::GameObject>> atlas;
    // Finished copies, by general id first and atlas id second.
    std::map<int32_t, std::map<int32_t, engine::Ref<widgets::Atlas>>> caches;
    std::vector<int32_t> atlasIds{1001, 1011, 1021};
    engine::Ref<engine::GameObject> host;
    // Set when the template loads are requested, whereas loaded is set when the last one has
    // arrived. Between the two, callbacks only queue.
    bool inited = false;
    bool loaded = false;
    std::vector<QXGeneralIconLoader::OnFinish> onInited;
    // Templates still to arrive; the one that brings it to 0 runs the queue.
    int32_t initLoadCount = 0;
    // Counts releases, so that answers to requests made before one are dropped.
    int generation = 0;
    // Sprites (by their objects' instance ids) whose last general's icon was not to be had: they
    // show something else, or nothing, where the player looks for that general.
    std::map<int, engine::Ref<widgets::Sprite>> unshown;
};

State& S() {
    static State state;
    static StaticResetRegistration reset([] { state = State(); });
    return state;
}

// Runs the waiting callbacks once each; ones added meanwhile wait for their own turn.
void RunInited() {
    // The list is taken out first because a callback may call Init and add to it, which would
    // invalidate the iterators of a loop over the member itself.
    auto waiting = std::move(S().onInited);
    S().onInited.clear();
    for (auto& fn : waiting) {
        if (fn) fn();
    }
}

// The whole text must be a number: "1203" gives 1203, while "1203_a", an empty text or a value
// beyond 32 bits gives none.
std::optional<int32_t> ParseId(const std::string& text) {
    int32_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

void QXGeneralIconLoader::AddAtlasIds(const std::shared_ptr<std::vector<int32_t>>& aIds) {
    // Init reads this list when it requests the templates, so a list set after that loads no
    // further ones.
    if (aIds) S().atlasIds = *aIds;
}

const std::vector<int32_t>& QXGeneralIconLoader::AtlasIds() { return S().atlasIds; }

bool QXGeneralIconLoader::Inited() { return S().inited; }

engine::Ref<engine::GameObject> QXGeneralIconLoader::Host() {
    auto& s = S();
    if (!s.host) {
        s.host = engine::GameObject::Create("QXGeneralIconLoader");
        s.host->SetActive(false);
        engine::DontDestroyOnLoad(s.host);
    }
    return s.host;
}

std::string QXGeneralIconLoader::AssetBundleName() { return ABSMgr4::GetAssetName(BundleId); }

void QXGeneralIconLoader::Init(OnFinish onFinish) {
    auto& s = S();
    // Queued before any check, so the loaded case below and the last template's arrival run
    // callbacks through the same path.
    if (onFinish) s.onInited.push_back(std::move(onFinish));
    if (s.inited) {
        // Still loading: the callback waits for the last template.
        if (s.loaded) RunInited();
        return;
    }
    // Set before the loads are requested, so that an Init called from within one of them queues
    // instead of loading everything twice.
    s.inited = true;
    // The full count must stand before the first request: a load that answers at once would
    // otherwise count down from 0.
    s.initLoadCount = static_cast<int32_t>(s.atlasIds.size());
    if (s.initLoadCount == 0) return;
    // Walks a copy, because a load that answers at once can run callbacks that replace the id
    // list.
    for (int32_t id : std::vector<int32_t>(s.atlasIds)) {
        QXLoader::Load<engine::GameObject>(id, QXLResType::TemplateUIAtlas,
                                           QXLoader::OnLoaded<engine::GameObject>(
                                               [id](engine::Ref<engine::GameObject> obj,
                                                    bool error) { OnTemplate(id, obj, error); }),
                                           {}, QXLoader::MinPrority);
    }
}

void QXGeneralIconLoader::OnTemplate(int32_t atlasId, engine::Ref<engine::GameObject> obj,
                                     bool error) {
    auto& s = S();
    if (error || !obj) return;
    TransformExtension::Default(engine::Ref<engine::Transform>(&obj->transform()),
                                engine::Ref<engine::Transform>(&Host()->transform()), false);
    // It woke at the root and joined the atlas library, where its "1001" would shadow the shared
    // sprite of that name; the general atlases are reached through the cache only.
    if (auto templateAtlas = obj->GetComponent<widgets::Atlas>())
        widgets::AtlasLibrary::Remove(*templateAtlas);
    // Stored before the countdown, so the callbacks find every template in place. With three ids
    // the count goes 3, 2, 1, 0 and the third arrival runs them.
    s.atlas[atlasId] = obj;
    if (--s.initLoadCount == 0) {
        s.loaded = true;
        RunInited();
    }
}

// Works in two stages: the bundle is requested only from the Init callback, since MakeCopy needs
// the templates. Calling it again requests the bundle again, and SaveUIAtlas then keeps the copies
// stored first.
void QXGeneralIconLoader::Cache(OnFinish onFinish, engine::Ref<engine::Object> user) {
    Init([onFinish = std::move(onFinish), user] {
        // Taken when the request is made; the answer compares it with the current value to notice
        // a Release in between.
        const int generation = S().generation;
        // An exception that got out of here would end the loop in RunInited and lose the callbacks
        // still waiting there.
        try {
            ABSMgr4::Instance().Load(
                AssetBundleName(), BundlePriority,
                ABSMgr4::Handler(
                    [onFinish, user, generation](std::shared_ptr<ABSTaskItem4> record) {
                        // A dropped answer does not run onFinish either.
                        if (!record || generation != S().generation) return;
                        if (user) record->Retain(user);
                        const auto count = static_cast<int32_t>(S().atlasIds.size());
                        for (auto& asset : record->LoadAllAssets()) {
                            auto texture = asset.As<engine::Texture2D>();
                            if (!texture) continue;
                            // The texture's name is the general's id; assets with other names are
                            // passed over.
                            auto generalId = ParseId(texture->name());
                            if (!generalId) continue;
                            // By position: the list holds the ids of the types in order.
                            for (int32_t j = 0; j < count; ++j)
                                MakeCopy(GetUIAtlasId(j), *generalId, texture);
                        }
                        if (onFinish) onFinish();
                    }));
        } catch (const std::exception& e) {
            XLogger::LogException(e);
        }
    });
}

void QXGeneralIconLoader::MakeCopy(int32_t atlasId, int32_t generalId,
                                   const engine::Ref<engine::Texture2D>& texture) {
    auto it = S().atlas.find(atlasId);
    // A type whose template is not there gets no copies, and Load later reports its icons as not
    // found.
    if (it == S().atlas.end() || !it->second) return;
    ObjectInstantiateHelper::Instantiate(
        engine::Ref<engine::Object>(it->second),
        ObjectInstantiateHelper::OnComplete([atlasId, generalId, texture](
                                                engine::Ref<engine::Object> copy, bool) {
            auto go = copy.As<engine::GameObject>();
            auto atlas = go ? go->GetComponent<widgets::Atlas>() : engine::Ref<widgets::Atlas>();
            if (!atlas) return;
            // Only the texture changes; the copy keeps the sprite layout of its template, which is
            // what sets the types apart.
            atlas->texture = texture;
            SaveUIAtlas(atlasId, generalId, atlas);
        }),
        engine::Vector3::zero(), engine::Quaternion::identity(), &Host()->transform(), 0, false);
}

// Uses find at both levels, so asking for an icon that is not cached adds no empty entries.
engine::Ref<widgets::Atlas> QXGeneralIconLoader::GetUIAtlas(int32_t atlasId, int32_t iconId) {
    auto& caches = S().caches;
    auto general = caches.find(iconId);
    if (general == caches.end()) return {};
    auto it = general->second.find(atlasId);
    return it == general->second.end() ? engine::Ref<widgets::Atlas>() : it->second;
}

void QXGeneralIconLoader::SaveUIAtlas(int32_t atlasId, int32_t iconId,
                                      const engine::Ref<widgets::Atlas>& atlas) {
    // The first atlas stored for a pair stays, so sprites already showing it and later ones share
    // the same object.
    S().caches[iconId].try_emplace(atlasId, atlas);
}

void QXGeneralIconLoader::Load(const engine::Ref<widgets::Sprite>& sprite, int32_t iconId,
                               int32_t type, bool isGray) {
    if (iconId == 0 || !sprite) return;
    // For general 305 in type 2 this looks up atlas id 1021 under 305.
    auto atlas = GetUIAtlas(GetUIAtlasId(type), iconId);
    if (!atlas) {
        XLogger::LogErrorFormat("Not found cache generalIcon [{0}]", iconId);
        // Keyed by object, so repeated misses of one sprite make one entry, and a later success
        // removes it.
        S().unshown[sprite->gameObject().GetInstanceID()] = sprite;
        return;
    }
    S().unshown.erase(sprite->gameObject().GetInstanceID());
    sprite->set_atlas(atlas);
    sprite->set_spriteName(GENERAL_ICON_SPRITE_NAME_FAKE);
    sprite->set_spriteName(GENERAL_ICON_SPRITE_NAME);
    if (auto looks = QXServices::Instance().GetService<IWidgetLooks>())
        looks->SetSpriteGray(*sprite, isGray, false);
}

std::vector<int> QXGeneralIconLoader::UnshownIcons() {
    std::vector<int> ids;
    auto& unshown = S().unshown;
    for (auto it = unshown.begin(); it != unshown.end();) {
        // The sprite was destroyed since its miss. Entries are dropped here as they are met, and
        // erase returns the next valid position.
        if (!it->second) {
            it = unshown.erase(it);
            continue;
        }
        ids.push_back(it->first);
        ++it;
    }
    return ids;
}

void QXGeneralIconLoader::LoadTexture(const engine::Ref<widgets::Texture>& texture,
                                      int32_t iconId) {
    if (!texture) return;
    // On a miss the widget keeps the texture it had, and nothing is logged or recorded.
    if (auto atlas = GetUIAtlas(GetUIAtlasId(0), iconId)) texture->set_mainTexture(atlas->texture);
}

void QXGeneralIconLoader::LoadIconTexture(int32_t iconId, const OnTexture& onLoaded) {
    if (!onLoaded) return;
    if (iconId == 0) {
        onLoaded({}, true);
        return;
    }
    if (auto atlas = GetUIAtlas(GetUIAtlasId(0), iconId)) onLoaded(atlas->texture, false);
}

void QXGeneralIconLoader::Release() {
    auto& s = S();
    // Templates and copies are children of the host and go with it.
    if (s.host) engine::DestroyImmediate(engine::Ref<engine::Object>(s.host));
    auto ids = s.atlasIds;
    // Read before the state is replaced, which would set it back to 0. A request made at
    // generation 0 would then still match after the release; with 1 it is dropped.
    const int generation = s.generation + 1;
    // Also discards callbacks still waiting for templates, without running them.
    s = State();
    // The configured ids stay: the preload sets them again only at start-up.
    s.atlasIds = std::move(ids);
    s.generation = generation;
}

}  // namespace qx
