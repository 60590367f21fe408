/*
 * Keeps the visit record of a single map and feeds two pages from it. A page's data event makes
 * requestMap send a load request; the answer reaches Init, which replaces the cache and announces
 * one filtered, sorted record per page. Later single-entry answers reach UpdateData, which merges
 * them into the cache and announces the cached record itself. Start has to run before the pages
 * ask, since it registers the two request handlers, and Destroy takes them off again. The entries
 * are shared pointers, so a merge also changes entries that a page received earlier.
 */
#include "features/army/recruit/VisitManager.h"

#include <algorithm>

#include "framework/QXServices.h"
#include "protocol/QX8_GeneralResponse.h"
#include "requests/BattleRequests.h"
#include "state/generals/GeneralMgr.h"
#include "state/player/PlayerData.h"

namespace qx::features::army {

namespace {
namespace msg = com::tolvo::messages;
using Entry = std::shared_ptr<msg::QX8_GeneralVisitResponse>;
constexpr int32_t kPotential = 7;

// Reads from a local copy of the attribute list. A general without a list counts as 0.
int32_t Potential(const msg::QX8_GeneralResponse& g) {
    if (!g.get_AttributeList()) return 0;
    auto list = *g.get_AttributeList();
    return PlayerData::GetAttributeValue<int32_t>(list, kPotential);
}

// The fields an update entry marks as present, onto the cached entry; clan and category stay.
void Merge(msg::QX8_GeneralVisitResponse& to, const msg::QX8_GeneralVisitResponse& from) {
    // A field that is not marked keeps its cached value, so an update carrying only a new count
    // cannot blank the name or the icon. A field added to the entry needs its own line here, or
    // updates to it are lost.
    const auto& set = from.__isset;
    if (set.general_id) to.set_General_id(from.get_General_id());
    if (set.name) to.set_Name(from.get_Name());
    if (set.icon) to.set_Icon(from.get_Icon());
    if (set.num) to.set_Num(from.get_Num());
    if (set.max_num) to.set_Max_num(from.get_Max_num());
    if (set.adam_war_num) to.set_Adam_war_num(from.get_Adam_war_num());
    if (set.adam_war_max_num) to.set_Adam_war_max_num(from.get_Adam_war_max_num());
    if (set.state) to.set_State(from.get_State());
    if (set.desc) to.set_Desc(from.get_Desc());
    if (set.dungeon_map_id) to.set_Dungeon_map_id(from.get_Dungeon_map_id());
    if (set.trait) to.set_Trait(from.get_Trait());
    if (set.find) to.set_Find(from.get_Find());
    if (set.image) to.set_Image(from.get_Image());
    if (set.opration_id) to.set_Opration_id(from.get_Opration_id());
    if (set.officName) to.set_OfficName(from.get_OfficName());
    if (set.currentDegree) to.set_CurrentDegree(from.get_CurrentDegree());
    if (set.maxDegree) to.set_MaxDegree(from.get_MaxDegree());
    if (set.showType) to.set_ShowType(from.get_ShowType());
    if (set.starNum) to.set_StarNum(from.get_StarNum());
    if (set.awaken_lvl) to.set_Awaken_lvl(from.get_Awaken_lvl());
}

void Announce(int32_t event, const VisitRecord& record) {
    // The any holds exactly a VisitRecord, and listeners must read parameter 0 as that same shared
    // pointer type or the cast throws.
    GameEventManager::Instance().Dispatch(
        event, std::make_shared<InputEventParam>(std::vector<std::any>{record}));
}
}  // namespace

bool& VisitManager::VisitToggleState() {
    // The toggles are function statics, not members, so they outlive a manager instance and
    // Destroy has to reset them by hand.
    static bool state = false;
    return state;
}

bool& VisitManager::WardToggleState() {
    static bool state = false;
    return state;
}

void VisitManager::OnSingletonReset() {
    // The handlers come off the bus before the base class handles the reset.
    Destroy();
    QXSingleton<VisitManager>::OnSingletonReset();
}

void VisitManager::Start() {
    // A filled list means the handlers are already on the bus; a second Start would otherwise
    // register them twice and send two requests for one event.
    if (!registered_.empty()) return;
    // The handlers get only a weak pointer to the token, which expires together with the manager
    // that owns it.
    std::weak_ptr<const void> token(token_);
    registered_ = {
        {GameEventConst::VISIT_DATA, GameEventHandler::Bind<&VisitManager::VisitData>(this, token)},
        {GameEventConst::WARD_DATA, GameEventHandler::Bind<&VisitManager::WardData>(this, token)},
    };
    for (const auto& [id, handler] : registered_)
        GameEventManager::Instance().Register(id, handler);
}

void VisitManager::Destroy() {
    visitAllResponses.clear();
    VisitToggleState() = false;
    WardToggleState() = false;
    // Only the manager's own handlers go: a page may listen to the same events.
    if (GameEventManager::HasInstance())
        for (const auto& [id, handler] : registered_)
            GameEventManager::Instance().UnRegister(id, handler);
    registered_.clear();
}

OutPtr VisitManager::requestMap(const InputPtr& input) {
    int32_t dungeonId = 0;
    // Parameter 0 is the map id. A missing input or a value of another type counts as map 0 and
    // the request still goes out.
    try {
        dungeonId = input ? input->GetParam<int32_t>(0) : 0;
    } catch (const std::bad_any_cast&) {
        dungeonId = 0;
    }
    // The first argument 0 asks for the map's data, where a page's Visit sends 1 for an actual
    // visit.
    RequestFactory::Send_Visit_Request(0, dungeonId, 0, 0, false);
    // The result is empty because the data is not here yet: it arrives through Init and the
    // refresh events.
    return std::make_shared<OutEventParam>();
}

OutPtr VisitManager::VisitData(const InputPtr& input) { return requestMap(input); }
OutPtr VisitManager::WardData(const InputPtr& input) { return requestMap(input); }

void VisitManager::Init(const VisitRecord& record) {
    if (!record) return;
    // Only the newest map stays cached, so a late update for an earlier map finds nothing in
    // UpdateData and is dropped.
    visitAllResponses.clear();
    const int32_t map = record->get_Dungeon_id();
    // The record must be in the cache before the announcements, because Differentiate reads it
    // from there.
    visitAllResponses[map] = record;
    Announce(GameEventConst::REFRESH_VISIT, Differentiate(map, kVisitSplit));
    Announce(GameEventConst::REFRESH_WARD, Differentiate(map, kWardSplit));
}

// Builds a new record but shares the entries with the cache. The split goes by the state of the
// roster general whose key is the entry's icon: 0 for the visit page, 1 for the ward page. An
// entry whose general is not in the roster, or has another state, lands on neither.
VisitRecord VisitManager::Differentiate(int32_t dungeonId, int8_t diffType) {
    auto it = visitAllResponses.find(dungeonId);
    if (it == visitAllResponses.end() || !it->second) return nullptr;
    const auto& cached = *it->second;
    auto page = std::make_shared<msg::QX8_GeneralVisitAllResponse>();
    // Type 0 makes the page load in full. It is not copied from the cache, whose type may have
    // been changed by an update.
    page->set_RespType(0);
    auto list = std::make_shared<std::vector<Entry>>();
    // The list is attached while still empty and filled at the end through the same pointer. A map
    // without entries thus gives an empty list, not null, and the page hides its old cards.
    page->set_VisitList(list);
    if (cached.__isset.visitResponse) page->set_VisitResponse(cached.get_VisitResponse());
    if (cached.__isset.tips) page->set_Tips(cached.get_Tips());
    if (cached.__isset.conditionList) page->set_ConditionList(cached.get_ConditionList());
    if (!cached.get_VisitList()) return page;
    struct Row {
        Entry entry;
        int32_t potential;
    };
    std::vector<Row> rows;
    for (const auto& entry : *cached.get_VisitList()) {
        if (!entry) continue;
        auto general = GeneralMgr::Instance().GetGeneralResponse(entry->get_Icon());
        if (!general || general->get_State() != diffType) continue;
        rows.push_back({entry, Potential(*general)});
    }
    // Highest potential first, and equal ones keep the server's order: 3, 5, 3 becomes 5, 3, 3
    // with the first 3 still ahead of the second.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const Row& a, const Row& b) { return a.potential > b.potential; });
    for (auto& row : rows) list->push_back(row.entry);
    return page;
}

void VisitManager::UpdateData(const VisitRecord& record) {
    if (!record) return;
    auto it = visitAllResponses.find(record->get_Dungeon_id());
    if (it == visitAllResponses.end() || !it->second) return;
    auto& cached = *it->second;
    if (record->__isset.respType) cached.set_RespType(record->get_RespType());
    if (record->__isset.tips) cached.set_Tips(record->get_Tips());
    // A whole new list is taken over before the single entry below, so that entry is merged into
    // the new list and not into the one being replaced.
    if (record->__isset.visitList) cached.set_VisitList(record->get_VisitList());
    if (record->__isset.visitResponse && record->get_VisitResponse()) {
        const auto& update = record->get_VisitResponse();
        if (!cached.get_VisitList()) cached.set_VisitList(std::make_shared<std::vector<Entry>>());
        auto& list = *cached.get_VisitList();
        auto found = std::find_if(list.begin(), list.end(), [&](const Entry& e) {
            return e && e->get_Icon() == update->get_Icon();
        });
        if (found != list.end()) {
            // Merges in place and then announces the cached entry instead of the update, because
            // the update may carry only a few fields while a card needs all of them to redraw.
            Merge(**found, *update);
            cached.set_VisitResponse(*found);
        } else {
            // An entry new to the map is adopted as it came, sharing the pointer with the received
            // record.
            list.push_back(update);
            cached.set_VisitResponse(update);
        }
    }
    // Both pages get the same unsplit record. With type 1 each looks for its own card of that
    // general, and the page that has none changes nothing.
    Announce(GameEventConst::REFRESH_VISIT, it->second);
    Announce(GameEventConst::REFRESH_WARD, it->second);
}

void VisitServices::Start() { VisitManager::Instance().Start(); }
void VisitServices::Destroy() {
    // The check avoids creating a manager only to destroy it.
    if (VisitManager::HasInstance()) VisitManager::Instance().Destroy();
}
void VisitServices::Init(const VisitRecord& record) { VisitManager::Instance().Init(record); }
void VisitServices::UpdateData(const VisitRecord& record) {
    VisitManager::Instance().UpdateData(record);
}

void RegisterVisitManager() {
    auto& services = QXServices::Instance();
    // A second call returns here and keeps the object already registered. One object serves both
    // interfaces, each registered under its own type.
    if (services.GetService<qx::IVisitManager>()) return;
    auto manager = std::make_shared<VisitServices>();
    services.Regist<qx::IVisitManager>(std::static_pointer_cast<qx::IVisitManager>(manager));
    services.Regist<dispatch::IVisitManager>(
        std::static_pointer_cast<dispatch::IVisitManager>(manager));
}

}  // namespace qx::features::army
