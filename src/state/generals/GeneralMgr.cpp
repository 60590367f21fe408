/*
 * Mirrors the player's generals as items keyed by general id and tells listeners what changes.
 * Whole records enter through Init and Update, which make an item or give a held one its new data.
 * Attribute pushes go through UpdateAttribute, which writes the record and then tells through
 * CallUpdateAttribute; a property push is split into single updates that take the same path.
 * Pushes for a general that isn't held are ignored. Attribute listeners have entries indexed by
 * the general they listen to, beside the base's own list, and Regist, Unregist, Clear and Rekey
 * keep the two in step.
 */
#include "state/generals/GeneralMgr.h"

#include <algorithm>
#include <unordered_set>

#include "base/Format.h"
#include "framework/XLogger.h"
#include "network/GameEventManager.h"
#include "protocol/GeneralStarResponse.h"
#include "protocol/PlayerGeneralWeaponBagResponse.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralSkillResponse.h"
#include "protocol/QX8_GeneralSoulResponse.h"
#include "protocol/QX8_GeneralSoulSkillResponse.h"
#include "protocol/QX8_GrowthLineResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "protocol/UpdateGeneralPropertyResponse.h"
#include "protocol/WeaponBagResponse.h"
#include "state/embattle/DiffAttributeMgr.h"
#include "state/player/PlayerData.h"

namespace qx {

namespace msg = com::tolvo::messages;
using A = GeneralAttribute;
using VT = AttributeValueType;

namespace {
// The differences of a general's pushed attributes; equal values are dropped there.
template <class V>
void PushDiff(int32_t attribute, V oldVal, V newVal, int32_t generalId) {
    DiffAttributeMgr::Instance().Push(DiffAttribute::ParentType::General, attribute, oldVal, newVal,
                                      generalId);
}
void LevelChanged() { GameEventManager::Instance().Dispatch(GameEventConst::UPDATE_GENERAL_LEVEL); }
// An unset text is told as an empty string, so listeners get a string in either case.
std::string Text(const std::optional<std::string>& s) { return s.value_or(std::string{}); }
// Returns a copy, with null read as empty, so an old value taken before a write is not touched by
// it.
std::vector<int32_t> List(const std::shared_ptr<std::vector<int32_t>>& l) {
    return l ? *l : std::vector<int32_t>{};
}
}  // namespace

void GeneralMgr::OnSingletonInit() {
    BaseUpdateManger::OnSingletonInit();
    onGetKey = [](const GeneralItemPtr& item) { return item->GeneralId(); };
}

void GeneralMgr::OnSingletonReset() {
    // The dropped items leave the bag; nobody is told.
    for (auto& [id, item] : map())
        if (item) item->Detach();
    // The items are reached through the map, so they are detached before the base resets.
    BaseUpdateManger::OnSingletonReset();
}

GeneralItemPtr GeneralMgr::find(int32_t id) {
    auto it = map().find(id);
    return it == map().end() ? nullptr : it->second;
}

void GeneralMgr::CallUpdate(const GeneralItemPtr& item, const int32_t& key, EUpdateType type) {
    Pass([&](Listener& l) { l.UpdateItem(item, key, type); });
}

// Listeners get the mirror's own map by reference, not a copy.
void GeneralMgr::CallUpdateAll() {
    Pass([&](Listener& l) { l.UpdateItemList(map()); });
}

void GeneralMgr::Regist(Listener* listener, bool getValueNow) {
    // This test has to come before the base call, which enters the listener. A listener registered
    // twice thus keeps its one entry and its first place in the order.
    if (listener && !listeners.Contains(listener)) {
        if (auto* g = dynamic_cast<IGeneralUpdateListener*>(listener)) {
            auto entry = std::make_shared<AttributeEntry>();
            entry->listener = g;
            // The growing number lets CallUpdateAttribute and Rekey restore the registration order
            // across the separate indexes.
            entry->order = nextOrder++;
            // The id is read once, here. A listener that later wants another general has to call
            // Rekey, or it goes on hearing the old one. Without an id it hears every general.
            entry->key = g->ListenedGeneralId();
            if (entry->key)
                keyedListeners[*entry->key].push_back(entry);
            else
                unkeyedListeners.push_back(entry);
            attributeEntries[listener] = std::move(entry);
        }
    }
    BaseUpdateManger::Regist(listener, getValueNow);
}

// Finds the entry by the key stored in it, so that key must still be the one it was indexed under.
// A general's list is removed with its last entry, so ids nobody listens to don't pile up.
void GeneralMgr::unindex(const EntryPtr& entry) {
    auto drop = [&](std::vector<EntryPtr>& list) {
        list.erase(std::remove(list.begin(), list.end(), entry), list.end());
    };
    if (entry->key) {
        auto it = keyedListeners.find(*entry->key);
        if (it == keyedListeners.end()) return;
        drop(it->second);
        if (it->second.empty()) keyedListeners.erase(it);
    } else {
        drop(unkeyedListeners);
    }
}

void GeneralMgr::Unregist(Listener* listener) {
    if (auto it = attributeEntries.find(listener); it != attributeEntries.end()) {
        // A CallUpdateAttribute under way works on a copy of the entries, so leaving the indexes
        // is not enough: the flag is what keeps it from calling this listener again.
        it->second->active = false;
        unindex(it->second);
        attributeEntries.erase(it);
    }
    BaseUpdateManger::Unregist(listener);
}

void GeneralMgr::Clear(bool callback) {
    // As in Unregist, the flags stop a round of telling that is still running; they are set while
    // the entries can still be reached.
    for (auto& [l, entry] : attributeEntries) entry->active = false;
    attributeEntries.clear();
    keyedListeners.clear();
    unkeyedListeners.clear();
    BaseUpdateManger::Clear(callback);
}

// To be called after the listener's ListenedGeneralId changed. Listeners without an attribute
// entry and unchanged ids are passed over.
void GeneralMgr::Rekey(Listener* listener) {
    auto it = attributeEntries.find(listener);
    if (it == attributeEntries.end()) return;
    // Refers to the pointer held in attributeEntries, which unindex doesn't touch, so the entry
    // stays alive while it is in neither index.
    const EntryPtr& entry = it->second;
    auto key = entry->listener->ListenedGeneralId();
    if (key == entry->key) return;
    // Needs the old key, so it runs before the new one is stored.
    unindex(entry);
    entry->key = key;
    // The registration order is kept: indices stay sorted by it.
    auto& list = key ? keyedListeners[*key] : unkeyedListeners;
    // With orders 1 and 4 in the list, an entry of order 3 goes between them. Appending it instead
    // would break the merge in CallUpdateAttribute, which expects both lists sorted.
    list.insert(
        std::upper_bound(list.begin(), list.end(), entry,
                         [](const EntryPtr& a, const EntryPtr& b) { return a->order < b->order; }),
        entry);
}

void GeneralMgr::CallUpdateAttribute(const AttributeValue& val, const AttributeValue& oldVal,
                                     int32_t key, int32_t attributeType,
                                     AttributeValueType attributeValueType) {
    // Copied first: listeners may come and go while they are told.
    std::vector<EntryPtr> told = unkeyedListeners;
    if (auto it = keyedListeners.find(key); it != keyedListeners.end()) {
        const auto middle = static_cast<std::ptrdiff_t>(told.size());
        told.insert(told.end(), it->second.begin(), it->second.end());
        // Unkeyed entries of order 1 and 4 and keyed ones of order 2 and 3 become 1, 2, 3, 4. Both
        // halves are sorted already, so merging them is enough.
        std::inplace_merge(
            told.begin(), told.begin() + middle, told.end(),
            [](const EntryPtr& a, const EntryPtr& b) { return a->order < b->order; });
    }
    // Goes backwards, so the listener registered last is told first. The active flag is read right
    // before each call, because a listener told earlier in this round may have unregistered this
    // one.
    for (auto e = told.rbegin(); e != told.rend(); ++e)
        if ((*e)->active)
            (*e)->listener->UpdateGeneralAttribute(val, oldVal, key, attributeType,
                                                   attributeValueType);
}

// Turns a pushed id into a known attribute. An id outside kGeneralAttributeIds is logged and
// becomes unknow, which UpdateAttribute sends on to applyExtra; there the raw id still tells such
// attributes apart.
GeneralAttribute GeneralMgr::GetAttributeType(int32_t id) {
    static const std::unordered_set<int32_t> mProDict(kGeneralAttributeIds.begin(),
                                                      kGeneralAttributeIds.end());
    if (mProDict.contains(id)) return static_cast<GeneralAttribute>(id);
    XLogger::LogError(Format("GetGeneralAttributeType not found property [{0}] ", id));
    return GeneralAttribute::unknow;
}

namespace {
// Replaces the record's extra attributes by the converted list before SetData, so the item starts
// from the converted ones; the record passed in is changed. A null list stays null. InitListener
// comes last, when the item has its data.
GeneralItemPtr NewItem(const GeneralRecordPtr& record) {
    if (const auto& extra = record->get_AttributeList())
        record->set_AttributeList(
            std::make_shared<std::vector<GeneralUpdatePtr>>(PlayerData::GeneralI32ToI64(*extra)));
    auto item = std::make_shared<QXGeneralItem>();
    item->SetData(record);
    item->InitListener();
    return item;
}
}  // namespace

// Adds only generals not held yet: a known id keeps its item and data, and of two records with one
// id the first counts. Listeners hear of the whole list once at the end, even if each record was
// skipped; a null or empty list tells nobody.
void GeneralMgr::Init(const std::shared_ptr<RecordList>& list) {
    if (!list || list->empty()) return;
    for (const auto& record : *list) {
        if (!record || map().contains(record->get_General_id())) continue;
        auto item = NewItem(record);
        Add(record->get_General_id(), item, false);
    }
    CallUpdateAll();
}

void GeneralMgr::Update(const GeneralRecordPtr& record) {
    if (!record) return;
    const int32_t id = record->get_General_id();
    // A held general keeps its item object, so whoever holds the item sees the new record. The
    // data is replaced before the listeners are told.
    if (auto item = find(id)) {
        item->SetData(record);
        CallUpdate(item, id, EUpdateType::Update);
        return;
    }
    Add(id, NewItem(record), true);
}

// This and the following overloads only find the general's item and hand it the push; no listener
// is told from here.
void GeneralMgr::Update(const msg::PlayerGeneralWeaponBagResponse& weapons) {
    if (auto item = find(weapons.get_General_id())) item->UpdateWeapon(weapons);
}
void GeneralMgr::Update(const msg::WeaponBagResponse& weapon) {
    if (auto item = find(weapon.get_GeneralID())) item->UpdateWeapon(weapon);
}
void GeneralMgr::Update(const msg::GeneralStarResponse& star) {
    if (auto item = find(star.get_General_id())) item->UpdateWeapon(star);
}
// The pointer itself is handed on, not a copy, so the item and the caller may share the response.
void GeneralMgr::Update(const std::shared_ptr<msg::QX8_GeneralSoulResponse>& soul) {
    if (!soul) return;
    if (auto item = find(soul->get_General_id())) item->UpdateSoulResponse(soul);
}
void GeneralMgr::Update(const std::shared_ptr<msg::QX8_GeneralSoulSkillResponse>& skill) {
    if (!skill) return;
    if (auto item = find(skill->get_General_id())) item->UpdateSoulSkillResponse(skill);
}
void GeneralMgr::Update(const std::shared_ptr<msg::QX8_GeneralSkillResponse>& skill) {
    if (!skill) return;
    if (auto item = find(skill->get_General_id())) item->UpdateSkill(skill);
}
void GeneralMgr::Update(const std::shared_ptr<msg::QX8_GeneralAdvanceInfoResponse>& advance) {
    if (!advance) return;
    if (auto item = find(advance->get_General_id())) item->UpdateStar(advance);
}
void GeneralMgr::Update(const msg::QX8_GrowthLineResponse& review) {
    if (auto item = find(review.get_General_id())) item->UpdateSkillReview(review);
}

// Copied into a shared record because applyExtra may keep the update as an entry of the general's
// list, beyond the life of the caller's object.
void GeneralMgr::UpdateAttribute(const msg::UpdateGeneralAttributeResponse& update) {
    UpdateAttribute(std::make_shared<msg::UpdateGeneralAttributeResponse>(update));
}

// Applies one attribute to the held record. Attributes with a field of their own are handled in
// the switch, the others in applyExtra. Each case reads the old value, writes the new one and only
// then tells, so a listener that looks at the record finds the new value.
void GeneralMgr::UpdateAttribute(const GeneralUpdatePtr& update) {
    if (!update) return;
    auto item = find(update->get_General_id());
    if (!item || !item->Data()) return;
    auto& r = *item->Data();
    const auto& u = *update;
    const int32_t gid = u.get_General_id();
    const int32_t type = static_cast<int32_t>(GetAttributeType(u.get_Attribute_id()));
    const int32_t v32 = u.get_Attribute_value();
    const int64_t v64 = u.get_Attribute_value_long();

    // A 32-bit field: set, then notified with the new and the previous value.
    auto i32 = [&](int32_t old, auto set, VT kind, bool quietWhenEqual) {
        // Trait and category_lv ask for this: an equal value is then neither written nor told. The
        // other fields set through i32 are told even when nothing changed.
        if (quietWhenEqual && old == v32) return;
        set(v32);
        CallUpdateAttribute(v32, old, gid, type, kind);
    };
    auto text = [&](const std::optional<std::string>& old, auto set) {
        // Copied before set, as old may refer to the very field that set overwrites.
        const std::string before = Text(old);
        set(u.get_Attribute_str());
        CallUpdateAttribute(Text(u.get_Attribute_str()), before, gid, type, VT::String);
    };
    auto i64 = [&](int64_t old, auto set) {
        set(v64);
        CallUpdateAttribute(v64, old, gid, type, VT::I64);
    };
    auto i8 = [&](int8_t old, auto set) {
        // Cut to the field's 8 bits first, so listeners hear what is stored: a pushed 300 is
        // stored and told as 44. It travels as a 32-bit value, with I8 naming the field's width.
        const auto now = static_cast<int8_t>(v32);
        set(now);
        CallUpdateAttribute(int32_t{now}, int32_t{old}, gid, type, VT::I8);
    };

    switch (static_cast<A>(type)) {
        case A::potential:
            i32(
                r.get_Potential(), [&](int32_t v) { r.set_Potential(v); }, VT::I32, false);
            break;
        case A::trait:
            i32(
                r.get_Trait(), [&](int32_t v) { r.set_Trait(v); }, VT::I32, true);
            break;
        case A::name:
            text(r.get_Name(), [&](const std::optional<std::string>& v) { r.set_Name(v); });
            break;
        case A::level: {
            const int16_t old = r.get_Level();
            const auto now = static_cast<int16_t>(v32);
            // Compared after the cut to 16 bits. An unchanged level ends here, without Upgrade,
            // difference or event.
            if (old == now) return;
            r.set_Level(now);
            // Record and item both have the new level before the difference, the listeners and the
            // event go out, so whoever reacts to one of them reads the same level.
            item->Upgrade(now);
            PushDiff(u.get_Attribute_id(), int32_t{old}, int32_t{now}, gid);
            CallUpdateAttribute(int32_t{now}, int32_t{old}, gid, type, VT::I16);
            LevelChanged();
            break;
        }
        case A::exp:
            i64(r.get_Exp(), [&](int64_t v) { r.set_Exp(v); });
            // Experience sends the level event too, and i64 has no test for equal values, so each
            // push of it does.
            LevelChanged();
            break;
        case A::upgradeNeedExp:
            i64(r.get_UpgradeNeedExp(), [&](int64_t v) { r.set_UpgradeNeedExp(v); });
            break;
        case A::cell:
            // Told as 8-bit although the field and the value are 32-bit.
            i32(
                r.get_Cell(), [&](int32_t v) { r.set_Cell(v); }, VT::I8, false);
            break;
        case A::star_lvl: {
            const int32_t old = r.get_Star_lvl();
            r.set_Star_lvl(v32);
            // Besides telling the listeners, the change is put among the differences, under the
            // pushed attribute id.
            PushDiff(u.get_Attribute_id(), old, v32, gid);
            CallUpdateAttribute(v32, old, gid, type, VT::I32);
            break;
        }
        case A::general_intro:
            text(r.get_General_intro(), [&](const auto& v) { r.set_General_intro(v); });
            break;
        case A::category_intro:
            text(r.get_Category_intro(), [&](const auto& v) { r.set_Category_intro(v); });
            break;
        case A::general_fighting_capacity: {
            const int64_t old = r.get_General_fighting_capacity_long();
            // Taken from the 64-bit slot of the update, as are exp and upgradeNeedExp; v32 plays
            // no part here.
            r.set_General_fighting_capacity_long(v64);
            PushDiff(u.get_Attribute_id(), old, v64, gid);
            CallUpdateAttribute(v64, old, gid, type, VT::I64);
            break;
        }
        case A::state: {
            const int32_t old = r.get_State();
            r.set_State(v32);
            // State 0 means recruited, as in IsRecurite. Only the new value is tested, so a
            // repeated 0 calls InitListener again, on an item for which NewItem has already called
            // it. It runs before the listeners hear of the state.
            if (v32 == 0 && r.get_ItemResource()) item->InitListener();
            CallUpdateAttribute(v32, old, gid, type, VT::I32);
            break;
        }
        case A::image:
            i32(
                r.get_Image(), [&](int32_t v) { r.set_Image(v); }, VT::I32, false);
            break;
        case A::solider_image:
            i32(
                r.get_Soldier_image(), [&](int32_t v) { r.set_Soldier_image(v); }, VT::I32, false);
            break;
        case A::category_id:
            i32(
                r.get_Category_id(), [&](int32_t v) { r.set_Category_id(v); }, VT::I32, false);
            break;
        case A::icon:
            i32(
                r.get_Icon(), [&](int32_t v) { r.set_Icon(v); }, VT::I32, false);
            break;
        case A::awaken_lvl:
            i32(
                r.get_Awaken_lvl(), [&](int32_t v) { r.set_Awaken_lvl(v); }, VT::I32, false);
            break;
        case A::category_lv:
            i32(
                r.get_Category_level(), [&](int32_t v) { r.set_Category_level(v); }, VT::I32, true);
            break;
        case A::medal_level:
            i32(
                r.get_Medal_level(), [&](int32_t v) { r.set_Medal_level(v); }, VT::I32, false);
            break;
        case A::specialty:
            text(r.get_Specialty(), [&](const auto& v) { r.set_Specialty(v); });
            break;
        case A::specialty_type:
            i8(r.get_Specialty_type(), [&](int8_t v) { r.set_Specialty_type(v); });
            break;
        case A::soldiers_type:
            i8(r.get_Soldiers_type(), [&](int8_t v) { r.set_Soldiers_type(v); });
            break;
        case A::find:
            text(r.get_Find(), [&](const auto& v) { r.set_Find(v); });
            break;
        case A::dungeon_general_id:
            i32(
                r.get_Dungeon_general_id(), [&](int32_t v) { r.set_Dungeon_general_id(v); },
                VT::I32, false);
            break;
        case A::chartlet_index:
            i32(
                r.get_Chartlet_index(), [&](int32_t v) { r.set_Chartlet_index(v); }, VT::I32,
                false);
            break;
        default:
            // Attributes without a field of their own, unknow among them, live in the record's
            // attribute list.
            applyExtra(r, update, type);
            break;
    }
}

void GeneralMgr::applyExtra(Record& record, const GeneralUpdatePtr& update, int32_t type) {
    const auto& list = record.get_AttributeList();
    // With no list, or an empty one, nothing is stored and nobody is told.
    if (!list || list->empty()) return;
    const auto& u = *update;
    const int32_t gid = u.get_General_id();
    // Compared by the raw id and not by type, since all unknown ids share the type unknow. Null
    // entries are passed over.
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& e) {
        return e && e->get_Attribute_id() == u.get_Attribute_id();
    });
    if (it == list->end()) {
        // The update object itself becomes the entry, and later pushes of this id write into it,
        // so the caller must not reuse it for another attribute. Listeners get 0 or an empty value
        // as the old one, and no difference is pushed.
        list->push_back(update);
        if (u.__isset.attribute_value)
            CallUpdateAttribute(u.get_Attribute_value(), int32_t{0}, gid, type, VT::I32);
        else if (u.__isset.attribute_str)
            CallUpdateAttribute(Text(u.get_Attribute_str()), std::string{}, gid, type, VT::String);
        else if (u.__isset.attribute_value_long)
            CallUpdateAttribute(u.get_Attribute_value_long(), int64_t{0}, gid, type, VT::I64);
        else if (u.__isset.attribute_list)
            CallUpdateAttribute(List(u.get_Attribute_list()), std::vector<int32_t>{}, gid, type,
                                VT::ListI32);
        return;
    }
    auto& e = **it;
    // One kind of value is taken per update, the first whose flag is set: 32-bit, text, 64-bit,
    // list. A 64-bit value is therefore reached only when the 32-bit and text flags are clear.
    if (u.__isset.attribute_value) {
        const int32_t old = e.get_Attribute_value();
        e.set_Attribute_value(u.get_Attribute_value());
        // Only numbers of a positive type make a difference; texts and lists are just told.
        if (type > 0) PushDiff(type, old, u.get_Attribute_value(), gid);
        CallUpdateAttribute(u.get_Attribute_value(), old, gid, type, VT::I32);
    } else if (u.__isset.attribute_str) {
        const std::string old = Text(e.get_Attribute_str());
        e.set_Attribute_str(u.get_Attribute_str());
        CallUpdateAttribute(Text(u.get_Attribute_str()), old, gid, type, VT::String);
    } else if (u.__isset.attribute_value_long) {
        const int64_t old = e.get_Attribute_value_long();
        e.set_Attribute_value_long(u.get_Attribute_value_long());
        if (type > 0) PushDiff(type, old, u.get_Attribute_value_long(), gid);
        CallUpdateAttribute(u.get_Attribute_value_long(), old, gid, type, VT::I64);
    } else if (u.__isset.attribute_list) {
        const auto old = List(e.get_Attribute_list());
        e.set_Attribute_list(u.get_Attribute_list());
        CallUpdateAttribute(List(u.get_Attribute_list()), old, gid, type, VT::ListI32);
    }
}

void GeneralMgr::UpdateAttribute(const msg::UpdateGeneralPropertyResponse& property) {
    auto item = find(property.get_General_id());
    if (!item || !item->Data()) return;
    auto& r = *item->Data();
    const int32_t gid = property.get_General_id();
    // Only flagged fields are touched, so a push without exp leaves the held value alone.
    if (property.__isset.exp) {
        const int64_t old = r.get_Exp();
        r.set_Exp(property.get_Exp());
        CallUpdateAttribute(property.get_Exp(), old, gid, static_cast<int32_t>(A::exp), VT::I64);
    }
    if (property.__isset.upgradeNeedExp) {
        const int64_t old = r.get_UpgradeNeedExp();
        r.set_UpgradeNeedExp(property.get_UpgradeNeedExp());
        CallUpdateAttribute(property.get_UpgradeNeedExp(), old, gid,
                            static_cast<int32_t>(A::upgradeNeedExp), VT::I64);
    }
    // The two maps come back as single updates for this general, each running through
    // UpdateAttribute with its own writes and calls. Either map may be missing and is then passed
    // as null.
    PlayerData::GeneralI32ToI64(gid, property.get_AttributeMap().get(),
                                property.get_AttributeMap_long().get(),
                                [this](const GeneralUpdatePtr& u) { UpdateAttribute(u); });
}

// True for any held general, recruited or not; IsRecurite also looks at the state.
bool GeneralMgr::IsGeneral(int32_t id) { return map().contains(id); }

bool GeneralMgr::IsRecurite(int32_t id) {
    auto item = find(id);
    // State 0 is recruited only when the record says so: an unset state reads as 0 too.
    return item && item->Data() && item->Data()->__isset.state && item->Data()->get_State() == 0;
}

// Returns the mirror's own record, not a copy: later pushes show in it, and a caller writing to it
// changes the mirror without any listener being told. Null for an unknown general.
GeneralRecordPtr GeneralMgr::GetGeneralResponse(int32_t id) {
    auto item = find(id);
    return item ? item->Data() : nullptr;
}

// 0 stands for an unknown general as well as for a record whose type is 0, so it can't serve to
// test whether the general is held.
int32_t GeneralMgr::GetGeneralType(int32_t id) {
    auto record = GetGeneralResponse(id);
    return record ? record->get_GeneralType() : 0;
}

}  // namespace qx
