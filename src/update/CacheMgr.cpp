/*
 * Works out which effects and sounds the current formation or a fight replay needs and brings
 * pools and held bundles in line with that. Requests gather into one map of resource id to count:
 * the fixed resources first, then what each skill and battle buffer lists. The private cache()
 * then splits the map, holding sounds as bundles in staticObjs and giving the other ids a pool
 * listed in linkPoolIds. Both collections carry over between calls, so each new map is compared
 * with what the previous one left. The Cache overload that takes a ResSet stands apart: it loads
 * bundles directly and makes no pools.
 */
#include "update/CacheMgr.h"

#include <algorithm>

#include "data/ConstDict.h"
#include "framework/CollectionPools.h"
#include "framework/PoolMgr.h"
#include "framework/XLogger.h"
#include "protocol/FightFriendDataResponse.h"
#include "protocol/FightRoleData.h"
#include "update/ABSMgr4.h"
#include "utility/QXUtility.h"

namespace qx {
namespace {
using MapPool = utility::DictionaryPool<int64_t, int32_t>;
using IdPool = utility::ListPool<int64_t>;

void Count(CacheMgr::ResMap& map, int64_t rid) { ++map[rid]; }

// What the other map does not hold yet enters with its count; what it holds keeps its own.
void Merge(CacheMgr::ResMap& into, const CacheMgr::ResMap& from) {
    // With 5 already at 2 in `into`, a `from` of {5: 3, 7: 1} leaves {5: 2, 7: 1}: counts of
    // different participants are not added up.
    for (const auto& [rid, n] : from) into.try_emplace(rid, n);
}

bool Contains(const std::vector<int64_t>& ids, int64_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}
}  // namespace

engine::Ref<engine::GameObject> CacheMgr::CacheUser() {
    if (!_cacheUser) {
        _cacheUser = engine::GameObject::Create("CacheUser");
        // A scene change would otherwise destroy the object in whose name the bundles are
        // required.
        engine::DontDestroyOnLoad(engine::Ref<engine::Object>(_cacheUser));
    }
    return _cacheUser;
}

const CacheMgr::ResSet& CacheMgr::FixedRes() {
    if (fixedResRead_) return _fixedRes;
    // Set before the lookup, so a first call that finds no dictionary settles on an empty set and
    // later calls do not look again. The constants have to be registered before anything asks for
    // the fixed resources.
    fixedResRead_ = true;
    auto dict = QXServices::Instance().GetService<IConstData>();
    auto fixed = dict ? dict->GetI32Dict(FixedResConst) : nullptr;
    if (fixed)
        for (const auto& [id, type] : *fixed)
            _fixedRes.insert_or_assign(id, static_cast<QXLResType>(type));
    return _fixedRes;
}

// Looks the service up on every call and may answer null, which callers have to check; the flag
// limits the warning to the first miss.
std::shared_ptr<ICacheSources> CacheMgr::Sources() {
    auto sources = QXServices::Instance().GetService<ICacheSources>();
    if (!sources && !loggedNoSources_) {
        loggedNoSources_ = true;
        XLogger::LogWarning(
            "CacheMgr: no cache sources are registered; only fixed resources are kept");
    }
    return sources;
}

void CacheMgr::Regist() {
    if (registed) return;
    // Raised before Listen, which calls back into UpdateEmbattle at once; a repeated Regist stops
    // at the check above and does not enter the manager a second time.
    registed = true;
    if (auto sources = Sources()) sources->Listen(*this);
}

void CacheMgr::Unregist() {
    registed = false;
    if (auto sources = Sources()) sources->Unlisten(*this);
}

void CacheMgr::Cache(const std::shared_ptr<ResSet>& set, const std::function<void()>& onFinish,
                     int32_t prority) {
    // An empty or null set returns without calling onFinish, so a caller that waits for it has to
    // check the set first.
    if (!set || set->empty()) return;
    // Shared by the handlers and set to the full size before the first Load, so a handler that
    // runs inside Load cannot reach zero early. With three entries it goes 3, 2, 1, 0, and the
    // last answer calls onFinish, whichever entry that is.
    auto countdown = std::make_shared<std::size_t>(set->size());
    // The handlers hold the manager weakly: a pending load does not keep it alive, and an answer
    // that comes after it is gone neither counts nor calls onFinish.
    std::weak_ptr<CacheMgr> weak = weak_from_this();
    for (const auto& [id, type] : *set) {
        const int64_t rid = QXLOp::GetResId(id, type);
        ABSMgr4::Instance().Load(
            rid, prority,
            ABSMgr4::Handler(
                [weak, countdown, onFinish, rid](const std::shared_ptr<ABSTaskItem4>& record) {
                    auto self = weak.lock();
                    if (!self) return;
                    if (record) {
                        record->Require(engine::Ref<engine::Object>(self->CacheUser()));
                    } else {
                        // Counted all the same: a missing bundle must not keep the set from
                        // finishing.
                        XLogger::LogError("CacheMgr: a pinned bundle did not load [" +
                                          std::to_string(rid) + "]");
                    }
                    if (--*countdown == 0 && onFinish) onFinish();
                }));
    }
}

void CacheMgr::Cache(const std::shared_ptr<com::tolvo::messages::RpgFightResponse>& response,
                     const std::function<void()>& onFinish) {
    auto sources = Sources();
    // On a device low on memory nothing is loaded, but onFinish still runs so that the fight can
    // go on.
    if (sources && sources->IsLimitMemory()) {
        if (onFinish) onFinish();
        return;
    }
    auto map = MapPool::Get();
    // Entered before the participants, so Merge finds the fixed ids present and leaves them at 1
    // even when a participant uses the same resource more often.
    AddFixed(*map);
    if (sources && response) {
        if (const auto& roles = response->get_FightRoleDataList()) {
            for (const auto& role : *roles) {
                if (!role) continue;
                // Counts add up inside one participant's own map before merging. A role whose two
                // skills share an effect asks for 2; a second role asking for 1 of the same effect
                // leaves it at 2.
                auto r = MapPool::Get();
                if (const auto& motions = role->get_MotionIds())
                    for (int32_t skill : *motions)
                        CacheLoad(*sources, role->get_ImageId(), skill, *r);
                if (const auto& buffs = role->get_Equipment_buff())
                    CountBuffers(*sources, *buffs, *r);
                Merge(*map, *r);
                MapPool::Release(std::move(r));
            }
        }
        // Both sides' friends take the same path. A friend brings skills but no buffers, and the
        // map key is not needed because the image id comes from the friend itself.
        for (const auto* friends :
             {&response->get_AttackerFriend(), &response->get_TargetFriend()}) {
            if (!*friends) continue;
            for (const auto& [key, f] : **friends) {
                if (!f) continue;
                auto r = MapPool::Get();
                if (const auto& motions = f->get_Motion_id_list())
                    for (int32_t skill : *motions) CacheLoad(*sources, f->get_Image(), skill, *r);
                Merge(*map, *r);
                MapPool::Release(std::move(r));
            }
        }
    }
    cache(*map, 100, onFinish);
    // The map can go back to its pool here because cache() has finished with it on return: its
    // load handlers capture the resource id and not the map.
    MapPool::Release(std::move(map));
}

void CacheMgr::UpdateEmbattle(
    const com::tolvo::messages::NewPlayerEmbattleSequenceResponse& formation, int32_t) {
    // The ids are replaced even when memory is low, since UpdateGeneralAttribute filters by this
    // list; just the rebuild is skipped.
    embattleGeneralIds.clear();
    if (const auto& sites = formation.get_General_site())
        for (const auto& [site, general] : *sites) embattleGeneralIds.push_back(general);
    auto sources = Sources();
    if (sources && sources->IsLimitMemory()) return;
    RebuildFormation();
}

void CacheMgr::UpdateGeneralAttribute(int32_t generalId, int32_t attributeId) {
    auto sources = Sources();
    if (sources && sources->IsLimitMemory()) return;
    if (std::find(embattleGeneralIds.begin(), embattleGeneralIds.end(), generalId) ==
        embattleGeneralIds.end())
        return;
    // Changes to other attributes leave the pools alone; these four rebuild the whole formation,
    // not just the one general.
    if (attributeId == Attr_image || attributeId == Attr_solider_image ||
        attributeId == Attr_fight_skill_ids || attributeId == Attr_fight_buffer_ids)
        RebuildFormation();
}

// Here the generals count into one shared map without Merge, so their needs add up: two generals
// using the same effect once each give it 2, and a fixed effect that starts at 1 ends at 3.
// Without sources the map holds just the fixed resources, and cache() marks the formation's other
// pools for unloading.
void CacheMgr::RebuildFormation() {
    auto map = MapPool::Get();
    AddFixed(*map);
    if (auto sources = Sources()) {
        for (int32_t general : embattleGeneralIds) {
            // A general the store does not hold adds nothing.
            if (auto skills = sources->GeneralI32List(general, Attr_fight_skill_ids))
                for (int32_t skill : *skills) CacheLoad(*sources, general, skill, *map);
            if (auto buffers = sources->GeneralI32List(general, Attr_fight_buffer_ids))
                CountBuffers(*sources, *buffers, *map);
        }
    }
    cache(*map, 0, nullptr);
    MapPool::Release(std::move(map));
}

// Effects are counted per use because the count becomes a pool's capacity; a sound stays at 1
// however many skills play it, since one hold on its bundle serves them all. The replay path
// passes an image id as generalId, the formation path the general's own id.
void CacheMgr::CacheLoad(ICacheSources& sources, int32_t generalId, int32_t skillId, ResMap& map) {
    for (int32_t effect : sources.EffectIds(generalId, skillId))
        Count(map, QXLOp::GetResId(effect, QXLResType::TemplateParticle));
    for (int32_t sound : sources.AudioIds(generalId, skillId))
        map.try_emplace(QXLOp::GetResId(sound, QXLResType::Audio), 1);
}

void CacheMgr::CountBuffers(ICacheSources& sources, const std::vector<int32_t>& buffers,
                            ResMap& map) {
    // The ids a buffer lists are full resource ids already, so they are counted without GetResId;
    // an id listed twice counts twice.
    for (int32_t buffer : buffers)
        if (auto ids = sources.BufferCacheIds(buffer))
            for (int64_t rid : *ids) Count(map, rid);
}

// Has to run before any counting: it assigns 1, and would overwrite a count already gathered for
// the same id.
void CacheMgr::AddFixed(ResMap& map) {
    for (const auto& [id, type] : FixedRes()) map.insert_or_assign(QXLOp::GetResId(id, type), 1);
}

// Empties the caller's map of sounds and of pools that already stand, so what is left at the end
// is exactly what needs a new pool.
void CacheMgr::cache(ResMap& map, int32_t prority, const std::function<void()>& onFinish) {
    // Sounds are held as bundles; a set without any keeps the sounds held before.
    auto sounds = IdPool::Get();
    for (const auto& [rid, n] : map)
        if (QXLOp::GetResType(rid) == QXLResType::Audio) sounds->push_back(rid);
    if (!sounds->empty()) {
        // Taken out of the map so that the pool loop below does not create object pools for
        // sounds.
        for (int64_t rid : *sounds) map.erase(rid);
        auto user = engine::Ref<engine::Object>(CacheUser());
        // Collected first and erased afterwards, so staticObjs does not change while it is being
        // walked.
        std::vector<int64_t> dropped;
        for (const auto& [rid, record] : staticObjs)
            if (!Contains(*sounds, rid)) dropped.push_back(rid);
        for (int64_t rid : dropped) {
            if (auto& record = staticObjs.at(rid)) record->Release(user);
            staticObjs.erase(rid);
        }
        std::weak_ptr<CacheMgr> weak = weak_from_this();
        for (int64_t rid : *sounds) {
            // Sounds held from the previous set keep their record and are not required a second
            // time.
            if (staticObjs.contains(rid)) continue;
            ABSMgr4::Instance().Load(
                rid, prority,
                ABSMgr4::Handler([weak, rid](const std::shared_ptr<ABSTaskItem4>& record) {
                    auto self = weak.lock();
                    if (!self || !record) return;
                    record->Require(engine::Ref<engine::Object>(self->CacheUser()));
                    // The sound counts as held from here on, not from the request; one that fails
                    // to load has no entry and is asked for again by the next set that names it.
                    self->staticObjs.try_emplace(rid, record);
                }));
        }
    }
    IdPool::Release(std::move(sounds));

    std::vector<int64_t> kept;
    for (int64_t linked : linkPoolIds) {
        auto pool = PoolMgr::GetPool(linked);
        // The pool is gone, so its id leaves linkPoolIds; if the map still wants it, the entry
        // stays there and the last loop creates the pool anew.
        if (!pool) continue;
        auto it = map.find(linked);
        // For example, with pools 5 and 6 linked and a map of {5: 3, 7: 2}, pool 5 gets capacity
        // 3, pool 6 is tagged for unloading, pool 7 is created with 2 and 4, and linkPoolIds ends
        // as {5, 7}.
        if (it != map.end()) {
            pool->SetCapacity(it->second);
            map.erase(it);
            kept.push_back(linked);
        } else {
            pool->SetUnloadTag(true);
        }
    }
    linkPoolIds = std::move(kept);
    for (const auto& [rid, n] : map) {
        PoolMgr::CreatePool(rid, n, 2 * n, true, n, prority, PoolLifeTime);
        linkPoolIds.push_back(rid);
    }
    // Called as soon as the requests are made; it does not wait for the sound handlers.
    if (onFinish) onFinish();
}

void CacheMgr::OnSingletonReset() {
    QXSingleton<CacheMgr>::OnSingletonReset();
    // Lets the next Regist subscribe again.
    registed = false;
    embattleGeneralIds.clear();
    linkPoolIds.clear();
}

std::string CacheMgr::Debug() {
    std::string text;
    for (int64_t rid : linkPoolIds) text += "-->Pool =[" + std::to_string(rid) + "]\n";
    text += "-----------------------------\n";
    for (const auto& [rid, record] : staticObjs)
        text += "-->StaticObj =[" + std::to_string(rid) + "]\n";
    XLogger::LogError(text);
    return text;
}

}  // namespace qx
