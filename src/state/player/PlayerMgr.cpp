/*
 * Turns attribute changes into calls to the views registered for that id and into follow-up
 * effects elsewhere in the client. CallUpdate is the junction: it tells the id's listeners through
 * Notify first, then runs SideEffect. Listeners may register, leave, clear the mirror or cause
 * another change from inside a pass, and passDepth_ and listenersDirty_ keep the running indices
 * valid meanwhile. The role report, the dungeon lookups and the avatar template read the same
 * records, so they reflect what the mirror holds at the moment of the call.
 */
#include "state/player/PlayerMgr.h"

#include <algorithm>
#include <chrono>

#include "app/AppSeams.h"
#include "app/QXGameInfo.h"
#include "app/QXUserInfo.h"
#include "app/sdk/QXGameSdkMonitor.h"
#include "app/sdk/QXGameSdkPlugin.h"
#include "data/ConstDict.h"
#include "data/IVersionManager.h"
#include "framework/XLogger.h"
#include "state/embattle/DiffAttributeMgr.h"
#include "state/player/AttributeValues.h"
#include "state/player/PlayerHooks.h"
#include "staterecords/QXFModelItem.h"

namespace qx {

namespace msg = com::tolvo::messages;

namespace {

using A = PlayerAttribute;

constexpr int32_t Id(A a) { return static_cast<int32_t>(a); }

// May be null, so callers test the result before they read a dictionary.
std::shared_ptr<IConstData> Consts() { return QXServices::Instance().GetService<IConstData>(); }

// Fills the 32-bit value and leaves the 64-bit one unflagged, so GetAttributeI64 reads such a
// record through its 32-bit fallback.
PlayerAttributeRecord NumberRecord(A id, int32_t value) {
    auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>();
    r->set_Attribute_id(static_cast<int16_t>(Id(id)));
    r->set_Attribute_value(value);
    return r;
}

PlayerAttributeRecord TextRecord(int32_t id, std::optional<std::string> text) {
    auto r = std::make_shared<msg::UpdatePlayerAttributeResponse>();
    r->set_Attribute_id(static_cast<int16_t>(id));
    r->set_Attribute_str(std::move(text));
    return r;
}

// A clan without a name gives none, not "", so the clan_name record built from it exists but
// carries no text.
std::optional<std::string> ClanName(int32_t clan) {
    auto consts = Consts();
    const std::string* name =
        consts ? consts->GetStringDictValue(PlayerMgr::ClanNameMap, clan) : nullptr;
    return name ? std::optional<std::string>(*name) : std::nullopt;
}

void GuideCondition(int32_t type, int32_t value) {
    if (auto guide = app::Seam<IPlayerGuideConditions>("The tutorial condition"))
        guide->UpdateGuideCondition(type, value);
}

}  // namespace

void PlayerMgr::OnSingletonInit() {
    Base::OnSingletonInit();
    // The key comes from the record itself. A null record has no id and throws, which is why Init
    // skips null entries before adding them.
    onGetKey = [](const PlayerAttributeRecord& r) -> int32_t {
        if (!r)
            throw NullReferenceException("Object reference not set to an instance of an object.");
        return r->get_Attribute_id();
    };
}

void PlayerMgr::Regist(IPlayerUpdateListener* listener, int32_t type, bool getValueNow) {
    if (!listener) throw ArgumentNullException("Value cannot be null.", "listener");
    // operator[] leaves a null list for a new id. It is filled at once because Unregist, Clear and
    // Notify dereference the list without a test.
    auto& slots = playerListeners[type];
    if (!slots) slots = std::make_shared<Slots>();
    // A listener that left during a running pass is no longer found, as its slot is already null.
    // Registering again appends a new slot beyond that pass's range.
    if (std::find(slots->begin(), slots->end(), listener) == slots->end())
        slots->push_back(listener);
    Base::Regist(listener, false);
    if (!getValueNow) return;
    auto it = map().find(type);
    if (it == map().end() || !it->second) return;
    // A record from which ValueOf gets no value is not reported, the same rule as in Notify.
    if (auto value = ValueOf(*it->second))
        listener->UpdatePlayerAttribute(value->first, type, value->second);
}

void PlayerMgr::Unregist(IPlayerUpdateListener* listener, int32_t type) {
    auto it = playerListeners.find(type);
    if (it != playerListeners.end()) {
        auto& slots = *it->second;
        auto at = std::find(slots.begin(), slots.end(), listener);
        if (at != slots.end()) {
            // A pass in progress keeps its indices; the empty slot goes after it.
            if (passDepth_ > 0) {
                *at = nullptr;
                // Tells CompactListeners that there are empty slots to drop once the outermost
                // pass has ended.
                listenersDirty_ = true;
            } else {
                // With no pass running no index is in use, so the slot can go at once, and the
                // others keep their registration order.
                slots.erase(at);
            }
        }
    }
    Base::Unregist(listener);
}

size_t PlayerMgr::ListenerCount(int32_t type) const {
    auto it = playerListeners.find(type);
    if (it == playerListeners.end()) return 0;
    // Slots emptied during a pass stay in the list until it ends and must not be counted.
    return static_cast<size_t>(
        std::count_if(it->second->begin(), it->second->end(), [](auto* l) { return l; }));
}

int32_t PlayerMgr::GetAttributeI32(int32_t type) {
    auto r = Get(type);
    return r ? r->get_Attribute_value() : 0;
}

int64_t PlayerMgr::GetAttributeI64(int32_t type) {
    auto r = Get(type);
    if (!r) return 0;
    return r->__isset.attribute_value_long ? r->get_Attribute_value_long()
                                           : r->get_Attribute_value();
}

std::optional<std::string> PlayerMgr::GetAttributeString(int32_t type) {
    auto r = Get(type);
    return r ? r->get_Attribute_str() : std::optional<std::string>(std::string());
}

std::shared_ptr<std::vector<int32_t>> PlayerMgr::GetAttributeI32List(int32_t type) {
    auto r = Get(type);
    return r ? r->get_Attribute_list() : nullptr;
}

int32_t PlayerMgr::GetAttributeType(int32_t id) {
    if (IsPlayerAttribute(id)) return id;
    // The caller still gets a usable id, so an unknown one ends in this log entry and not in an
    // exception.
    XLogger::LogError("GetPlayerAttributeType not found property of " + std::to_string(id));
    return Id(A::account_id);
}

void PlayerMgr::Clear(bool callback) {
    for (auto& [type, slots] : playerListeners) {
        // A pass that holds this list tells nobody more.
        std::fill(slots->begin(), slots->end(), nullptr);
    }
    // A running pass still owns its old list through its shared pointer. A listener that registers
    // after this point gets a fresh list, which that pass does not see.
    playerListeners.clear();
    Base::Clear(callback);
}

void PlayerMgr::Init(const msg::QX8_PlayerResponse& player) {
    // Must come before the first Add, since the first value of an id wins and leftovers of the
    // previous player would otherwise stay.
    Clear(false);
    QXUserInfo::AccountId() = player.get_Account_id();
    QXUserInfo::GameUserId() = player.get_User_id();
    QXUserInfo::GameRoleName() = player.get_UserName().value_or(std::string());
    QXUserInfo::GameRoleIcon() = player.get_Icon();

    // The fields of the response go in before its attribute list. If the list also holds a
    // playerLevel record, the level added here is the one that stays.
    Add(Id(A::userName), TextRecord(Id(A::userName), player.get_UserName()));
    Add(Id(A::icon), NumberRecord(A::icon, player.get_Icon()));
    Add(Id(A::signal), TextRecord(Id(A::signal), player.get_Signal()));
    Add(Id(A::vipLvl), NumberRecord(A::vipLvl, player.get_VipLvl()));
    Add(Id(A::token), NumberRecord(A::token, player.get_Token()));
    Add(Id(A::maxToken), NumberRecord(A::maxToken, player.get_MaxTokenNum()));
    Add(Id(A::playerLevel), NumberRecord(A::playerLevel, player.get_PlayerLevel()));
    Add(Id(A::clan), NumberRecord(A::clan, player.get_Clan()));
    // The name is derived here directly from the clan id; for later clan changes SideEffect does
    // the same.
    Add(Id(A::clan_name), TextRecord(Id(A::clan_name), ClanName(player.get_Clan())));
    Add(Id(A::exp), NumberRecord(A::exp, player.get_Exp()));
    Add(Id(A::upgrade_exp), NumberRecord(A::upgrade_exp, player.get_ExpNextLevel()));
    if (const auto& list = player.get_AttributeList()) {
        for (const auto& record : *list) {
            // The first value of an id wins; a null entry carries nothing.
            if (record) Add(record);
        }
    }
    CallUpdateAll();
    // Comes last because the notice is picked by what the player has reached, so the records have
    // to be in place.
    if (auto notices = app::Seam<IPlayerFeatureNotices>("The feature notice update"))
        notices->UpdateData();
}

void PlayerMgr::Update(const int32_t& key, const PlayerAttributeRecord& item) {
    const int32_t attributeType = GetAttributeType(key);
    // Read before Base::Update stores the new record, as the old value is needed for the
    // comparison.
    auto old = Get(attributeType);
    if (old && item && old->__isset.attribute_value_long &&
        old->get_Attribute_value_long() != item->get_Attribute_value_long()) {
        // Stays 0 for attributes whose change is not reported. For example, a fighting_capacity
        // going from 5000 to 5200 pushes id 54 with both numbers, while an equal value never gets
        // here.
        int32_t diffId = 0;
        if (attributeType == Id(A::fighting_capacity)) diffId = 54;
        if (attributeType == Id(A::total_fighting)) diffId = 53;
        if (attributeType == Id(A::max_fighting)) diffId = 52;
        if (diffId != 0)
            DiffAttributeMgr::Instance().Push(DiffAttribute::ParentType::Player, diffId,
                                              old->get_Attribute_value_long(),
                                              item->get_Attribute_value_long(), 0);
    }
    Base::Update(key, item, true);
}

// Changes the cached record in place and goes straight to CallUpdate, so the comparison of old and
// new in Update does not run for either overload.
void PlayerMgr::UpdatePlayerAttribute(int32_t type, int32_t value) {
    auto r = Get(type);
    if (!r) return;
    r->set_Attribute_value(value);
    CallUpdate(r, type, EUpdateType::Update);
}

void PlayerMgr::UpdatePlayerAttribute(int32_t type, int64_t value) {
    // This copy of the pointer keeps the record alive even if a listener clears the mirror during
    // CallUpdate.
    auto r = Get(type);
    if (!r) return;
    r->set_Attribute_value_long(value);
    CallUpdate(r, type, EUpdateType::Update);
}

// Every update type takes the same path. A null item has nothing to tell the listeners, but its
// side effects still run, with 0 as the number and an empty text.
void PlayerMgr::CallUpdate(const PlayerAttributeRecord& item, const int32_t& key, EUpdateType) {
    const int32_t attributeType = GetAttributeType(key);
    if (item) Notify(attributeType, item);
    SideEffect(attributeType, item);
}

void PlayerMgr::Notify(int32_t attributeType, const PlayerAttributeRecord& record) {
    auto it = playerListeners.find(attributeType);
    if (it == playerListeners.end()) return;
    // Read once before the loop, so every listener of this pass gets the same value even if one of
    // them changes the record.
    auto value = ValueOf(*record);
    if (!value) return;
    // Listeners that join during the pass wait for the next change; those that leave are not
    // told any more.
    std::shared_ptr<Slots> slots = it->second;
    // The count is fixed at the start. With three slots, a listener that registers during the pass
    // lands at index 3 and is not visited.
    const size_t n = slots->size();
    // A depth and not a flag, because a listener may change another attribute and so start a pass
    // inside this one.
    ++passDepth_;
    try {
        for (size_t i = 0; i < n && i < slots->size(); ++i) {
            if (auto* l = (*slots)[i])
                l->UpdatePlayerAttribute(value->first, attributeType, value->second);
        }
    } catch (...) {
        // The depth must also drop when a listener throws. Otherwise Unregist would go on emptying
        // slots and no list would be compacted again.
        --passDepth_;
        CompactListeners();
        throw;
    }
    --passDepth_;
    CompactListeners();
}

void PlayerMgr::CompactListeners() {
    // When an inner pass ends the depth is still 1 or more, and erasing now would shift the slots
    // under the outer pass's index.
    if (passDepth_ > 0 || !listenersDirty_) return;
    listenersDirty_ = false;
    // The flag does not say which list has empty slots, so all of them are searched.
    for (auto& [type, slots] : playerListeners)
        slots->erase(std::remove(slots->begin(), slots->end(), nullptr), slots->end());
}

void PlayerMgr::SideEffect(int32_t attributeType, const PlayerAttributeRecord& record) {
    const int32_t value = record ? record->get_Attribute_value() : 0;
    switch (static_cast<A>(attributeType)) {
        case A::playerLevel:
            GuideCondition(1, value);
            QXUserInfo::SetMaxPlayerLevel(value);
            // The report takes the level from the mirror and not from value, so the new record
            // must already be stored when this runs.
            SendLogData(3);
            QXGameSdkMonitor::Instance().SetLevel(GetAttributeI32(Id(A::playerLevel)));
            break;
        case A::vipLvl:
            GuideCondition(2, value);
            QXGameSdkMonitor::Instance().SetVipLevel(GetAttributeI32(Id(A::vipLvl)));
            break;
        case A::clan:
            // Goes through Update so that the name is stored like a pushed attribute. clan_name
            // falls to the default case here, so the nested update cannot recurse further.
            Update(Id(A::clan_name), TextRecord(Id(A::clan_name), ClanName(value)));
            break;
        case A::dungeon_map_id:
            QXUserInfo::SetMaxDungeonMapId(value);
            GuideCondition(7, value);
            break;
        case A::icon:
            QXUserInfo::GameRoleIcon() = value;
            break;
        case A::userName:
            QXUserInfo::GameRoleName() =
                record ? record->get_Attribute_str().value_or(std::string()) : std::string();
            // User id and name are joined without a separator: id 42 and name Ann give 42Ann.
            // SendLogData builds the same form.
            QXGameSdkMonitor::Instance().SetPlayerName(std::to_string(QXUserInfo::GameUserId()) +
                                                       QXUserInfo::GameRoleName());
            break;
        default:
            break;
    }
}

void PlayerMgr::SendLogData(int32_t logType) {
    std::string createTime = GetAttributeString(Id(A::roleCreateTime)).value_or(std::string());
    // Covers an uncached attribute, a record without a text and an empty text alike. The current
    // time in milliseconds since the epoch then stands in.
    if (createTime.empty()) {
        const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::system_clock::now().time_since_epoch());
        createTime = std::to_string(now.count());
    }
    auto text = [this](A id) { return std::to_string(GetAttributeI32(Id(id))); };
    // Names and values are matched by position, so an entry added, removed or moved in one list
    // needs the same change in the other.
    std::vector<std::string> names = {"logType",  "userId",     "roleName",  "playerLevel",
                                      "serverId", "serverName", "vipLevel",  "money",
                                      "gold",     "partyName",  "roleCTime", "userName"};
    std::vector<std::optional<std::string>> values = {
        std::to_string(logType),
        std::to_string(QXUserInfo::GameUserId()),
        QXUserInfo::GameRoleName(),
        text(A::playerLevel),
        std::to_string(QXUserInfo::GameServerId()),
        QXUserInfo::GameServerName(),
        text(A::vipLvl),
        text(A::money),
        text(A::gold),
        GetAttributeString(Id(A::legion_name)),
        createTime,
        QXUserInfo::UserName(),
    };
    QXGameSdkPlugin::enterUI(RoleReportUIType, names, values);

    auto& monitor = QXGameSdkMonitor::Instance();
    monitor.SetLevel(GetAttributeI32(Id(A::playerLevel)));
    monitor.SetPlayerName(std::to_string(QXUserInfo::GameUserId()) + QXUserInfo::GameRoleName());
    monitor.SetGameServer(QXUserInfo::GameServerId());

    // The job configuration goes out with the game server entry alone; other reports end here.
    if (logType != 1) return;
    auto publisher = QXGameInfo::PublisherExtraInfo();
    if (!publisher || !publisher->__isset.jobConfig || !publisher->get_JobConfig()) return;
    const int32_t jobLevel = publisher->get_JobLevel();
    // With a job level of 5, a player at VIP 4 gets the configuration set and one at VIP 5 does
    // not. A level of 0 or less sets it for everyone.
    if (jobLevel <= 0 || GetAttributeI32(Id(A::vipLvl)) < jobLevel)
        QXGameSdkPlugin::setJobConfig(*publisher->get_JobConfig());
}

namespace {
// Multi dungeons are marked 1 in the constant map.
std::shared_ptr<IConstData::I32Dict> MultiDungeonMarks() {
    auto consts = Consts();
    return consts ? consts->GetI32Dict(PlayerMgr::MultiDungeonMap) : nullptr;
}
bool IsMarkedMulti(const IConstData::I32Dict* marks, int32_t id) {
    // Without the constant map no id counts as multi, so the multi lookups find nothing and the
    // single ones accept every id in range.
    if (!marks) return false;
    auto it = marks->find(id);
    return it != marks->end() && it->second == 1;
}
}  // namespace

// Multi dungeons are marked 1 in the constant map; the walks go over the map's entries rather than
// every id below the player's progress, which may be large.
int32_t PlayerMgr::HighestDungeon(int32_t from, bool multi) {
    const auto marks = MultiDungeonMarks();
    auto isMulti = [&](int32_t id) { return IsMarkedMulti(marks.get(), id); };
    if (multi) {
        // The whole map is compared, so its order does not matter. With 3 and 7 marked 1, 9 marked
        // 0 and from 8, the result is 7.
        int32_t best = -1;
        if (marks)
            for (const auto& [id, mark] : *marks)
                if (mark == 1 && id >= 1 && id <= from && id > best) best = id;
        return best;
    }
    // Every id that is not marked multi is single: at most the map's size of ids are skipped.
    for (int32_t id = from; id >= 1; --id)
        if (!isMulti(id)) return id;
    return -1;
}

int32_t PlayerMgr::LowestDungeon(int32_t from, int32_t to, bool multi) {
    // Reached when the asked dungeon is at or beyond the player's progress: after dungeon 10 with
    // progress 10 the range is 11 to 10.
    if (from > to) return -1;
    const auto marks = MultiDungeonMarks();
    auto isMulti = [&](int32_t id) { return IsMarkedMulti(marks.get(), id); };
    if (multi) {
        // -1 doubles as "none yet", which cannot clash with a match because the callers pass a
        // from of at least 1.
        int32_t best = -1;
        if (marks)
            for (const auto& [id, mark] : *marks)
                if (mark == 1 && id >= from && id <= to && (best == -1 || id < best)) best = id;
        return best;
    }
    // The counter is 64-bit because to may be INT32_MAX, where a 32-bit one would overflow before
    // the loop could end.
    for (int64_t id = from; id <= to; ++id)
        if (!isMulti(static_cast<int32_t>(id))) return static_cast<int32_t>(id);
    return -1;
}

int32_t PlayerMgr::GetCurrentMultiDungeonId() {
    if (!Get(Id(A::dungeon_id))) return -1;
    return HighestDungeon(GetAttributeI32(Id(A::dungeon_id)), true);
}

int32_t PlayerMgr::GetCurrentSingleDungeonId() {
    if (!Get(Id(A::dungeon_id))) return -1;
    return HighestDungeon(GetAttributeI32(Id(A::dungeon_id)), false);
}

int32_t PlayerMgr::GetPrevMultiDungeonId(int32_t dungeonId) {
    // Ids start at 1, so nothing lies before 1. The test also keeps the subtraction from
    // overflowing at the lowest int.
    if (dungeonId < 2) return -1;
    return HighestDungeon(dungeonId - 1, true);
}

int32_t PlayerMgr::GetPrevSingleDungeonId(int32_t dungeonId) {
    if (dungeonId < 2) return -1;
    return HighestDungeon(dungeonId - 1, false);
}

int32_t PlayerMgr::GetNextMultiDungeonId(int32_t dungeonId) {
    // Adding 1 to the highest int would overflow, and no id can follow it.
    if (dungeonId == INT32_MAX) return -1;
    // Zero and negative ids start the search at 1, so the -1 of a failed lookup can be passed in.
    // An uncached dungeon_id reads as 0, which leaves the range empty.
    return LowestDungeon(std::max(dungeonId + 1, 1), GetAttributeI32(Id(A::dungeon_id)), true);
}

int32_t PlayerMgr::GetNextSingleDungeonId(int32_t dungeonId) {
    if (dungeonId == INT32_MAX) return -1;
    return LowestDungeon(std::max(dungeonId + 1, 1), GetAttributeI32(Id(A::dungeon_id)), false);
}

std::shared_ptr<msg::QXFRoleGenerateTemplete> PlayerMgr::CreateNewGenerateData() {
    // A missing table stays unloaded and is asked for again next time.
    if (!generateTemplete)
        generateTemplete =
            IVersionManager::Instance().GetResVersionData<msg::QXFRoleGenerateTemplete>(
                GenerateDataName, false);
    auto items = std::make_shared<std::vector<std::shared_ptr<msg::QXFModelItem>>>();
    if (generateTemplete && generateTemplete->get_Items()) {
        for (const auto& row : *generateTemplete->get_Items()) {
            auto item = std::make_shared<msg::QXFModelItem>();
            item->set_Id(0);
            // A null row still gets a part, at position id 0, so that part indices keep matching
            // the table's rows.
            item->set_ChildPosId(row ? row->get_ChildPosId() : 0);
            items->push_back(std::move(item));
        }
    }
    auto created = std::make_shared<msg::QXFRoleGenerateTemplete>();
    created->set_Items(std::move(items));
    return created;
}

std::shared_ptr<msg::QXFRoleGenerateTemplete> PlayerMgr::GetGenerateData() {
    if (!generateData) generateData = CreateNewGenerateData();
    // CreateNewGenerateData sets a list even when the table is missing, so there is one to
    // dereference.
    const auto& items = *generateData->get_Items();
    // The order is the part index: the first entry goes to part 0, and so on.
    const int32_t models[] = {GetAttributeI32(Id(A::player_mounts_image)),
                              GetAttributeI32(Id(A::player_image)),
                              GetAttributeI32(Id(A::player_signals))};
    // Stops at the shorter of the two. With five parts, the last two keep model id 0.
    for (size_t i = 0; i < items.size() && i < std::size(models); ++i)
        if (items[i]) items[i]->set_Id(models[i]);
    // The shared instance itself, not a copy: a caller's changes are seen by other holders, and
    // the next call overwrites the first three model ids.
    return generateData;
}

void PlayerMgr::OnSingletonReset() {
    Base::OnSingletonReset();
    // Makes the next CreateNewGenerateData ask the version manager for the table again.
    generateTemplete.reset();
    generateData.reset();
}

}  // namespace qx
