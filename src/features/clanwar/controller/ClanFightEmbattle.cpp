// The own troops' formations while the player edits them: kept apart from the troop records,
// sent together on save (189 kind 3). Troops added on the client carry ids -1, -2, ... until
// the server's answer replaces the list.
#include <algorithm>
#include <map>

#include "base/Format.h"
#include "data/ConstDict.h"
#include "features/clanwar/battle/ClanFightBattleView.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "features/clanwar/troops/ClanFightBattleArray.h"
#include "network/GameEventConst.h"
#include "network/GameEventManager.h"
#include "requests/CityRequests.h"
#include "state/player/PlayerMgr.h"
#include "ui/framework/DialogMgr.h"
#include "ui/framework/SceneMgr.h"

namespace qx::features::clanwar {

namespace {
namespace msg = com::tolvo::messages;
constexpr int32_t kMessageComponent = 50002002, kPriority = 60;

// Makes a separate map with the same entries; a null formation stays null.
FormationPtr CopyOf(const FormationPtr& f) { return f ? std::make_shared<Formation>(*f) : nullptr; }
}  // namespace

// Searches from the back, so among several matches the last one in the list wins. An inactive item
// is accepted only when its record's object type is 2, otherwise the search goes on. A role
// without data, or no match, gives an empty reference.
engine::Ref<ClanFightBattleTroopItem> ClanFightCtrl::FindRole(
    const std::vector<engine::Ref<ClanFightBattleTroopItem>>& items, const RolePtr& role) {
    if (!role || !role->data) return {};
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        const auto& item = *it;
        if (!item) continue;
        const auto& record = item->QXThriftData();
        if (!record || !IsEqual(record, role->data)) continue;
        if (item->gameObject().activeSelf() || record->get_ObjectType() == 2) return item;
    }
    return {};
}

// Throws away all unsaved edits and starts again from the troops' records. The temporary id
// counter returns to 0, so the next added troop is -1 again.
void ClanFightCtrl::InitEmbattle() {
    tempTroopId = 0;
    embattles.clear();
    embattleStates.clear();
    // Going backwards means that if two troops share an id, the one nearer the front is written
    // last and stays.
    for (auto it = selfTeams.rbegin(); it != selfTeams.rend(); ++it) {
        if (!*it) continue;
        const int32_t id = (*it)->get_TroopsId();
        // A copy: the player's edits never touch the troop's record.
        embattles.insert_or_assign(id, CopyOf((*it)->get_General_site()));
        embattleStates[id] = (*it)->get_State() == EditableState;
    }
}

// Hands out the edited map itself, not a copy, so changes made through the pointer are what gets
// saved. Null when the id has no entry.
FormationPtr ClanFightCtrl::GetEmbattle(int32_t troopId) const {
    FormationPtr out;
    embattles.TryGetValue(troopId, out);
    return out;
}

// The formation in the troop's record, which SaveEmbattle compares the edited one with; null for
// an unknown troop.
FormationPtr ClanFightCtrl::GetOldEmbattle(int32_t troopId) const {
    auto troop = GetTroop(troopId);
    return troop ? troop->get_General_site() : nullptr;
}

// An id without a state counts as editable. This covers troops from AddEmbattle, which writes no
// state for them.
bool ClanFightCtrl::IsCanEdit(int32_t troopId) const {
    auto it = embattleStates.find(troopId);
    return it == embattleStates.end() || it->second;
}

void ClanFightCtrl::UpdateEmbattle(int32_t troopId, int32_t index, int32_t generalId) {
    auto& sites = embattles[troopId];
    // A missing or null formation is created on the first placement. General 0 marks a place as
    // empty rather than removing it.
    if (!sites) sites = std::make_shared<Formation>();
    (*sites)[index] = generalId;
}

// Keeps the caller's pointer, so later changes to that map show up here too.
void ClanFightCtrl::UpdateEmbattle(int32_t troopId, const FormationPtr& sites) {
    embattles.insert_or_assign(troopId, sites);
}

// Merges: troops not named in `formations` keep their current edits, and the maps are shared with
// the caller.
void ClanFightCtrl::SetEmbattles(const FormationMap& formations) {
    for (const auto& [id, sites] : formations) embattles.insert_or_assign(id, sites);
}

bool ClanFightCtrl::IsEqual(const FormationPtr& a, const FormationPtr& b) {
    if (!a && !b) return true;
    // Null and an entryless map count as different. Keys are unique, so equal sizes plus a match
    // for each of a's places is enough; {1:5, 2:0} and {1:5} differ by size although they place
    // the same general.
    if (!a || !b || a->size() != b->size()) return false;
    for (const auto& [site, general] : *a) {
        int32_t other = 0;
        if (!b->TryGetValue(site, other) || other != general) return false;
    }
    return true;
}

// Empty means no general is placed: null, no entries, or zeros throughout.
bool ClanFightCtrl::IsEmptyEmbattle(const FormationPtr& site) {
    if (!site) return true;
    return std::all_of(site->begin(), site->end(), [](const auto& e) { return e.second == 0; });
}

// A null or entryless formation is not incomplete, so it passes the check in SaveEmbattle.
// Otherwise all entries must hold a general and there must be at least four: {1:7, 2:8, 3:9} is
// incomplete because its size is 3.
bool ClanFightCtrl::IsLessGeneralEmbattle(const FormationPtr& site) {
    if (!site || site->empty()) return false;
    if (site->size() < 4) return true;
    return std::any_of(site->begin(), site->end(), [](const auto& e) { return e.second == 0; });
}

void ClanFightCtrl::SaveEmbattle(const OnSaveEmbattleCallback& callback) {
    using Request = OrderedMap<int32_t, std::shared_ptr<OrderedMap<int32_t, int32_t>>>;
    auto request = std::make_shared<Request>();
    // Collected first and removed after the loop, so the walk over the formations is finished
    // before the troop list changes.
    std::vector<int32_t> dropped;
    for (const auto& [id, sites] : embattles) {
        // Troops made on the client have no saved formation to compare with: a filled one is sent,
        // an empty one is dropped.
        if (id < 1) {
            if (IsEmptyEmbattle(sites))
                dropped.push_back(id);
            else
                request->insert_or_assign(id, sites);
            continue;
        }
        if (IsEqual(sites, GetOldEmbattle(id))) continue;
        // A cleared formation travels as an empty map, not as null.
        request->insert_or_assign(id, sites ? sites : std::make_shared<Formation>());
    }
    for (int32_t id : dropped) RemoveTempEmptyEmbattle(id);
    // With nothing changed no request goes out, and this counts as success.
    if (request->empty()) {
        if (callback) callback(true);
        return;
    }
    // One incomplete formation holds back the whole save; the dialog names the first one met.
    // Empty temporary troops have already been removed by then.
    for (const auto& [id, sites] : *request) {
        if (!IsLessGeneralEmbattle(sites)) continue;
        auto troop = GetTroop(id);
        const std::string name = troop ? troop->get_TroopsName().value_or("") : "";
        DialogMgr::Instance().OpenDialog(
            Format(ConstDict::Instance().Get(IncompleteFormation), name),
            Callback<void(bool)>([callback](bool) {
                // Either answer in the dialog reports false; the save is not resumed from here.
                if (callback) callback(false);
            }),
            false, kDialogComponent, kPriority);
        return;
    }
    RequestFactory::SendQX8_ClanFightRequest(SaveFormation, 0, 0, request, nullptr, 0, 0, 0, 0);
    // Reported as soon as the request is sent, without waiting for the server's answer.
    if (callback) callback(true);
}

void ClanFightCtrl::RemoveTempEmptyEmbattle(int32_t troopId) {
    for (auto it = selfTeams.rbegin(); it != selfTeams.rend(); ++it)
        if (*it && (*it)->get_TroopsId() == troopId) {
            // A reverse iterator's base points one element further on, so the step with next makes
            // it name the matched troop itself. Erasing invalidates the iterators, hence the
            // return straight after.
            selfTeams.erase(std::next(it).base());
            return;
        }
}

void ClanFightCtrl::RemoveAllTempEmbattle() {
    // Temporary troops are known by their negative ids; null entries are left in the list.
    std::erase_if(selfTeams, [](const TroopPtr& t) { return t && t->get_TroopsId() < 0; });
}

int32_t ClanFightCtrl::MaxTroops() {
    // Zero means not worked out yet. A found limit is kept, so a change of player level counts
    // only after maxTroops is set back to 0.
    if (maxTroops != 0) return maxTroops;
    int32_t answer = 1;
    if (auto table = ConstDict::Instance().GetI32Dict(TroopLimits)) {
        // Sorting by level lets the loop stop at the first row above the player. With rows 1:1,
        // 30:2 and 60:3, level 45 takes 2; below the first row, or without a table, the answer is
        // 1.
        std::map<int32_t, int32_t> byLevel(table->begin(), table->end());
        const int32_t level = PlayerMgr::Instance().GetAttributeI32(PlayerLevel);
        for (const auto& [from, count] : byLevel) {
            if (level < from) break;
            answer = count;
        }
    }
    maxTroops = answer;
    return maxTroops;
}

bool ClanFightCtrl::IsCanAddEmbattle() {
    // At least one troop must exist, because AddEmbattle copies its forces and level from the
    // first.
    return !selfTeams.empty() && MaxTroops() >= static_cast<int32_t>(selfTeams.size()) + 1;
}

bool ClanFightCtrl::IsCanAddEmbattleOrShowReason() {
    if (selfTeams.empty()) return false;
    if (IsCanAddEmbattle()) return true;
    showAddReason(selfTeams.size());
    return false;
}

void ClanFightCtrl::showAddReason(size_t count) {
    auto& consts = ConstDict::Instance();
    // Troop count -> the first level met that allows it.
    std::map<int32_t, int32_t> levelOf;
    if (auto table = consts.GetI32Dict(TroopLimits))
        for (const auto& [level, troops] : *table) levelOf.try_emplace(troops, level);
    // Looks for exactly one troop more than now: with 2 troops it needs a row for 3, and without
    // one the text says no more can be had.
    auto it = levelOf.find(static_cast<int32_t>(count) + 1);
    const std::string text = it != levelOf.end() ? Format(consts.Get(NextTroopLevel), it->second)
                                                 : consts.Get(NoMoreTroops);
    DialogMgr::Instance().OpenMessage(text, false, kMessageComponent, kPriority);
}

void ClanFightCtrl::AddEmbattle() {
    if (selfTeams.empty() || !selfTeams.front()) return;
    const size_t n = selfTeams.size();
    if (MaxTroops() < static_cast<int32_t>(n) + 1) {
        showAddReason(n);
        return;
    }
    // This reference points into the vector, so it must not be used after the push_back below,
    // which may move the elements.
    const auto& first = selfTeams.front();
    auto troop = std::make_shared<msg::ClanFightTroopsResponse>();
    // Counts down and is not reused within an editing session, even when a temporary troop is
    // removed.
    tempTroopId -= 1;
    troop->set_TroopsId(tempTroopId);
    troop->set_General_site(std::make_shared<Formation>());
    const std::string* name =
        ConstDict::Instance().GetStringDictValue(TroopNames, static_cast<int32_t>(n) + 1);
    troop->set_TroopsName(name ? *name : std::string());
    troop->set_Forces(first->get_Forces());
    troop->set_StartFighting(first->get_StartFighting());
    troop->set_Level(first->get_Level());
    troop->set_TatolFighting(first->get_StartFighting());
    selfTeams.push_back(troop);
    // The edited formation is a different map from the one in the record, as it is for troops
    // taken over in InitEmbattle.
    embattles.insert_or_assign(tempTroopId, std::make_shared<Formation>());
    GameEventManager::Instance().Dispatch(
        GameEventConst::ClanFight_Add_Troop,
        std::make_shared<InputEventParam>(std::vector<std::any>{selfTeams}));
}

// Covers all troops being edited, including unsaved ones. A general standing in two places is
// listed twice.
std::vector<int32_t> ClanFightCtrl::GetBusyGenerals() const {
    std::vector<int32_t> out;
    for (const auto& [id, sites] : embattles)
        if (sites)
            for (const auto& [site, general] : *sites)
                if (general != 0) out.push_back(general);
    return out;
}

void ClanFightCtrl::OnEditSelfTeamList(int32_t troopId) {
    // The troop is chosen only once the scene has loaded; a failed load leaves nothing selected.
    SceneMgr::Instance().LoadAsync<ClanFightBattleArray>(
        FormationScene, [troopId](const engine::Ref<ClanFightBattleArray>& view) {
            if (view) view->SelectTroopId = troopId;
        });
}

}  // namespace qx::features::clanwar
