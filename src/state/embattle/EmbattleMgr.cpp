/*
 * Stores formations by type, exchanges them with the server and tells listeners about them. A
 * listener registered for a type enters both that type's list and the store's common list, and
 * CallUpdate serves the common list first. Local edits stay in the store until
 * SendRealEmbattleRequest reads the record back and sends it. typeWalks_ counts running walks over
 * a type list; while it is above 0, entries of embattlelisteners must not be erased.
 */
#include "state/embattle/EmbattleMgr.h"

#include <algorithm>

#include "data/ConstDict.h"
#include "framework/QXServices.h"
#include "requests/BattleRequests.h"
#include "requests/SessionRequests.h"

namespace qx {
namespace msg = com::tolvo::messages;

namespace {
void SendEmbattleRequest(int8_t reqType, int32_t type, int32_t sequenceId,
                         const EmbattleRecord& sites) {
    // Without a record the request goes out with no site maps, as RequestEmbattles uses it.
    if (!sites) {
        RequestFactory::SendNewPlayerEmbattleRequest(reqType, type, sequenceId, std::nullopt,
                                                     nullptr, nullptr, nullptr, nullptr);
        return;
    }
    RequestFactory::SendNewPlayerEmbattleRequest(
        reqType, type, sequenceId, std::nullopt, sites->get_General_site(),
        sites->get_General_site2(), sites->get_General_site3(), sites->get_General_site4());
}

// The four site maps of a formation in site order.
std::vector<EmbattleSite> Sites(const EmbattleRecord& r) {
    // The index in this list equals the key of GetSite: 0 is General_site and 3 is General_site4.
    return {r->get_General_site(), r->get_General_site2(), r->get_General_site3(),
            r->get_General_site4()};
}
}  // namespace

void EmbattleMgr::OnSingletonInit() {
    BaseUpdateManger::OnSingletonInit();
    onGetKey = [](const EmbattleRecord& r) {
        if (!r) throw ArgumentNullException("Value cannot be null.", "record");
        return r->get_Embattle_type();
    };
}

void EmbattleMgr::Regist(IEmbattleUpdateListener* listener, int32_t type, bool getValueNow) {
    if (!listener)
        throw NullReferenceException("Object reference not set to an instance of an object.");
    embattlelisteners[type].Add(listener);
    BaseUpdateManger::Regist(listener, false);
    if (!getValueNow) return;
    EmbattleRecord r = Get(type);
    // A type with no formation gets a new one, with an empty first site map, so the listener is
    // handed a record and not null. The new record is also stored, so later reads of the type find
    // it.
    if (!r) {
        r = std::make_shared<msg::NewPlayerEmbattleSequenceResponse>();
        r->set_Embattle_type(type);
        r->set_General_site(std::make_shared<OrderedMap<int32_t, int32_t>>());
        Add(type, r, false);
    }
    listener->UpdateEmbattle(r, type);
}

void EmbattleMgr::Unregist(IEmbattleUpdateListener* listener, int32_t type) {
    auto it = embattlelisteners.find(type);
    if (it != embattlelisteners.end()) {
        it->second.Remove(listener);
        // An entry under a walk stays even when empty, since erasing it would destroy the list
        // being walked; an empty list left behind does no more than find nobody to tell.
        if (typeWalks_ == 0 && it->second.Empty()) embattlelisteners.erase(it);
    }
    // It leaves the store's list too; the lists of its other types keep it.
    BaseUpdateManger::Unregist(listener);
}

EmbattleSite EmbattleMgr::GetSite(int32_t type, int32_t key) {
    const EmbattleRecord r = Get(type);
    if (!r) return nullptr;
    // Keys 1 to 3 give the second to fourth site; any other key, negative ones included, gives the
    // first.
    switch (key) {
        case 1:
            return r->get_General_site2();
        case 2:
            return r->get_General_site3();
        case 3:
            return r->get_General_site4();
        default:
            return r->get_General_site();
    }
}

// Collects in site order and keeps duplicates. The key counts from 0, and one outside 0 to 3
// excludes nothing: with -1 the generals of all four sites are returned.
std::vector<int32_t> EmbattleMgr::GetSiteAllGeneralExcludeKey(int32_t type, int32_t key) {
    std::vector<int32_t> ids;
    const EmbattleRecord r = Get(type);
    if (!r) return ids;
    const auto sites = Sites(r);
    for (int32_t i = 0; i < static_cast<int32_t>(sites.size()); ++i) {
        if (i == key || !sites[i]) continue;
        for (const auto& [position, generalId] : *sites[i])
            if (generalId != 0) ids.push_back(generalId);
    }
    return ids;
}

void EmbattleMgr::UpdateEmbattleTemp(int32_t type, EmbattleSite site1, EmbattleSite site2,
                                     EmbattleSite site3, EmbattleSite site4) {
    auto r = std::make_shared<msg::NewPlayerEmbattleSequenceResponse>();
    r->set_Embattle_type(type);
    r->set_General_site(std::move(site1));
    r->set_General_site2(std::move(site2));
    r->set_General_site3(std::move(site3));
    r->set_General_site4(std::move(site4));
    // Puts a newly built record in place of the one held for the type; no request is sent here.
    Update(type, r, false);
}

void EmbattleMgr::SendRealEmbattleRequest(int32_t type) {
    const EmbattleRecord r = Get(type);
    if (!r) return;
    Update(type, r, true);
    // A formation of the local type is not sent; for other types all four site maps go out as
    // stored.
    if (type != EmbattleType::LocalEmbattleType) SendEmbattleRequest(1, type, 0, r);
}

bool EmbattleMgr::IsDefenseEmbattle(int32_t type) {
    // From 200 up a type counts as defence without a lookup, while 199 does so only if the
    // constant list names it. The local type also depends on the list, and a missing service or
    // list gives false.
    if (type > 199 && type != EmbattleType::LocalEmbattleType) return true;
    auto consts = QXServices::Instance().GetService<IConstData>();
    const auto list = consts ? consts->GetI32List(DefenseTypesList) : nullptr;
    return list && std::find(list->begin(), list->end(), type) != list->end();
}

// Looks in the first site map alone.
bool EmbattleMgr::IsInEmbatle(int32_t type, int32_t generalId) {
    const EmbattleRecord r = Get(type);
    if (!r || !r->get_General_site() || r->get_General_site()->empty()) return false;
    for (const auto& [position, id] : *r->get_General_site())
        if (id == generalId) return true;
    return false;
}

void EmbattleMgr::Update(const msg::NewPlayerEmbattleResponse& response) {
    if (response.get_Type() != 0) return;
    if (response.__isset.sequence && response.get_Sequence()) {
        for (const auto& r : *response.get_Sequence())
            if (r) Update(r);
        // Requested once after the whole list, not once per formation.
        RequestFactory::GetPlayerCityRequest(0, 0);
    }
    // Applied after the list, so it replaces a formation of the same type from there.
    if (response.__isset.embattle && response.get_Embattle()) Update(response.get_Embattle());
}

void EmbattleMgr::RequestEmbattles() { SendEmbattleRequest(0, 0, 0, nullptr); }

void EmbattleMgr::CallUpdate(const EmbattleRecord& item, const int32_t& key, EUpdateType type) {
    Pass([&](Listener& l) { l.UpdateItem(item, key, type); });
    // Looked up after the common pass, because a listener told there may register or unregister
    // and so change this map.
    auto list = embattlelisteners.find(key);
    if (list == embattlelisteners.end()) return;
    ++typeWalks_;
    // The counter must come down on an exception too, or Unregist and Clear would keep taking the
    // lists for walked ones and never erase an entry.
    try {
        list->second.ForEach([&](IEmbattleUpdateListener& l) { l.UpdateEmbattle(item, key); });
    } catch (...) {
        --typeWalks_;
        throw;
    }
    --typeWalks_;
}

void EmbattleMgr::Clear(bool callback) {
    if (typeWalks_ > 0) {
        // During a walk the lists are emptied in place, so the one being walked is not destroyed.
        for (auto& [type, list] : embattlelisteners) list.Clear();
    } else {
        embattlelisteners.clear();
    }
    // The type lists are emptied first, so an update raised from here on finds no type listener
    // left from before.
    BaseUpdateManger::Clear(callback);
}

std::size_t EmbattleMgr::ListenerCount(int32_t type) const {
    auto it = embattlelisteners.find(type);
    return it == embattlelisteners.end() ? 0 : it->second.Size();
}

}  // namespace qx
