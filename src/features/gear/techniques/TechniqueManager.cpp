/*
 * Merges technique updates into a shared cache, announces the result as a game event and answers
 * two queries from the same cache. Start registers the query handlers and sends a request; Destroy
 * drops the cache and the handlers, after which Start can register them again. An update matches
 * techniques and children by id and parts by material, and it changes the cached part objects in
 * place, so holders of those pointers see the new states. TechniqueServices forwards its calls to
 * the singleton.
 */
#include "features/gear/techniques/TechniqueManager.h"

#include <algorithm>
#include <any>
#include <optional>

#include "network/GameEventConst.h"
#include "protocol/Artifice.h"
#include "protocol/ArtificeChild.h"
#include "protocol/ArtificePart.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "protocol/RenownInfo.h"
#include "requests/ItemRequests.h"

namespace qx::features::gear {

namespace msg = com::tolvo::messages;

namespace {

// A part is keyed within its child by its material's detail id; a part without one matches
// nothing.
std::optional<int32_t> MaterialId(const std::shared_ptr<msg::ArtificePart>& part) {
    // Each link of the chain may be null, and a null at any of them gives no key instead of a
    // crash.
    if (!part || !part->get_ResourceResponse() || !part->get_ResourceResponse()->get_WuqiDetail())
        return std::nullopt;
    return part->get_ResourceResponse()->get_WuqiDetail()->get_Id();
}

}  // namespace

void TechniqueManager::OnSingletonReset() {
    Destroy();
    QXSingleton<TechniqueManager>::OnSingletonReset();
}

void TechniqueManager::Start() {
    // The handler list doubles as the registered flag, so a second Start adds no duplicate
    // handlers but still sends the request.
    if (registered_.empty()) {
        std::weak_ptr<const void> token(token_);
        registered_ = {
            {GameEventConst::GET_TECHINIQUE_ALL_DATA,
             GameEventHandler::Bind<&TechniqueManager::GetTechiniqueAllData>(this, token)},
            {GameEventConst::GET_TECHINIQUE_ALL_PART_DATA,
             GameEventHandler::Bind<&TechniqueManager::GetTechiniqueAllPartData>(this, token)},
        };
        for (const auto& [id, handler] : registered_)
            GameEventManager::Instance().Register(id, handler);
    }
    RequestFactory::SendQX8_ArtificeRequest(0, 0, 0, 0, nullptr);
}

void TechniqueManager::Destroy() {
    localData_.reset();
    // Teardown must not create the event manager just to unregister from it.
    if (GameEventManager::HasInstance())
        for (const auto& [id, handler] : registered_)
            GameEventManager::Instance().UnRegister(id, handler);
    // Emptying the list lets a later Start register again.
    registered_.clear();
}

void TechniqueManager::UpdateData(const TechniqueList& list,
                                  const std::shared_ptr<msg::RenownInfo>& renown, int8_t respType) {
    // Without an update or a cache nothing is merged and no event goes out. Past this point the
    // event is sent even when nothing matched.
    if (!list || !localData_) return;
    auto changedParts = std::make_shared<TechniqueChildParts::element_type>();
    auto completed = std::make_shared<TechniqueChildList::element_type>();
    auto named = std::make_shared<TechniqueList::element_type>();
    std::vector<std::optional<int32_t>> keys;
    for (const auto& update : *list) {
        if (!update) continue;
        auto cached = std::find_if(localData_->begin(), localData_->end(), [&](const auto& t) {
            return t && t->get_Id() == update->get_Id();
        });
        // Updates only touch cached entries; an unknown technique is skipped, not added.
        if (cached == localData_->end()) continue;
        // The technique is listed once its id matches, even if none of its parts do.
        named->push_back(*cached);
        const auto& cachedChildren = Items((*cached)->get_ArtificeChildList());
        for (const auto& child : Items(update->get_ArtificeChildList())) {
            if (!child) continue;
            auto cachedChild = std::find_if(
                cachedChildren.begin(), cachedChildren.end(),
                [&](const auto& c) { return c && c->get_ChildId() == child->get_ChildId(); });
            if (cachedChild == cachedChildren.end()) continue;
            const auto& cachedParts = Items((*cachedChild)->get_ArtificePartList());
            // The child's entry and its count of inactive parts, found once per child.
            std::vector<std::shared_ptr<msg::ArtificePart>>* merged = nullptr;
            const auto inactive = [](const auto& p) { return p && p->get_PartState() == 0; };
            // Counted once, then adjusted per merged part. With cached states 0, 0, 1 it starts at
            // 2; setting the first two parts to 1 takes it to 1, then 0, and the child is reported
            // as completed at the second.
            auto zeros = std::count_if(cachedParts.begin(), cachedParts.end(), inactive);
            // The cached parts' keys, read once per child rather than once per comparison.
            keys.clear();
            // Null parts also get an entry, so an index in keys is the same index in cachedParts.
            for (const auto& p : cachedParts) keys.push_back(MaterialId(p));
            const auto& parts = Items(child->get_ArtificePartList());
            for (const auto& part : parts) {
                auto key = MaterialId(part);
                if (!key) continue;
                // If two cached parts share a material, the first one takes the update.
                auto found = std::find(keys.begin(), keys.end(), key);
                if (found == keys.end()) continue;
                auto cachedPart = cachedParts.begin() + (found - keys.begin());
                // Take the part out of the count by its old state here and put it back by its new
                // one after the write; an unchanged state leaves the count as it was.
                zeros -= inactive(*cachedPart);
                (*cachedPart)->set_PartState(part->get_PartState());
                zeros += inactive(*cachedPart);
                // The child's map entry is created at its first matched part, so children without
                // a match stay out of changedParts.
                if (!merged) {
                    merged = &(*changedParts)[*cachedChild];
                    merged->reserve(parts.size());
                }
                merged->push_back(*cachedPart);
                if (zeros == 0) completed->push_back(*cachedChild);
            }
        }
    }
    // Receivers read these values by position and exact type, so the order and types here must
    // stay in step with them.
    GameEventManager::Instance().Dispatch(GameEventConst::UPDATE_TECHINIQUE_DATA,
                                          std::make_shared<InputEventParam>(std::vector<std::any>{
                                              changedParts, completed, named, renown, respType}));
}

// Builds a new list on each call, but its elements are the cached part objects themselves, and
// null parts are passed on.
TechniquePartList TechniqueManager::AllParts() const {
    auto parts = std::make_shared<TechniquePartList::element_type>();
    for (const auto& technique : Items(localData_)) {
        if (!technique) continue;
        for (const auto& child : Items(technique->get_ArtificeChildList()))
            if (child)
                for (const auto& part : Items(child->get_ArtificePartList()))
                    parts->push_back(part);
    }
    return parts;
}

OutPtr TechniqueManager::GetTechiniqueAllData(const InputPtr&) {
    // Hands out the cache pointer, not a copy; it is null after Destroy.
    return std::make_shared<OutEventParam>(std::vector<std::any>{localData_});
}

OutPtr TechniqueManager::GetTechiniqueAllPartData(const InputPtr&) {
    return std::make_shared<OutEventParam>(std::vector<std::any>{AllParts()});
}

void TechniqueServices::Start() { TechniqueManager::Instance().Start(); }
void TechniqueServices::Destroy() {
    // Checking first keeps a shutdown call from creating the singleton only to destroy it.
    if (TechniqueManager::HasInstance()) TechniqueManager::Instance().Destroy();
}
void TechniqueServices::UpdateData(const ArtificeList& artificeList,
                                   const std::shared_ptr<msg::RenownInfo>& renownInfo,
                                   int8_t respType) {
    TechniqueManager::Instance().UpdateData(artificeList, renownInfo, respType);
}
void TechniqueServices::SetLocalData(const ArtificeList& artificeList) {
    TechniqueManager::Instance().LocalCache(artificeList);
}

}  // namespace qx::features::gear
