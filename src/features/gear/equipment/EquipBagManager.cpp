/*
 * Holds the player's equipment bag in memory, answers queries about it over the event bus and
 * announces its changes. Entries live in order_ under a rising sequence number, while index_ maps
 * an instance id to that number; the two must change together, and Append, Take and MoveToEnd see
 * to that. The same three keep the red dot flags current and drop the cached snapshot. Init and
 * Add fill the bag on first use and go through Merge afterwards. EquipBagServices passes outside
 * calls on to the singleton.
 */
#include "features/gear/equipment/EquipBagManager.h"

#include <algorithm>
#include <any>
#include <charconv>
#include <string>

#include "network/GameEventConst.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "requests/ItemRequests.h"

namespace qx::features::gear {

namespace msg = com::tolvo::messages;

namespace {

// As the key of GetGodheadWeaponAllTypeKey, this value accepts entries of the wanted type without
// reading their soldier list.
constexpr int32_t kAllSoldiers = 9999;

using Detail = std::shared_ptr<msg::QX8_WuQiDetailResponse>;

const Detail& DetailOf(const EquipBagEntry& entry) {
    // A static empty pointer gives the returned reference something lasting to refer to when the
    // entry is null.
    static const Detail none;
    return entry ? entry->get_Detail() : none;
}

bool OfKind(const EquipBagEntry& entry, int32_t kind) {
    const auto& detail = DetailOf(entry);
    return detail && detail->get_Type() == kind;
}

// Callers pass their integers in whatever width they hold them; any integral value reads.
int64_t IntParam(const InputPtr& input, size_t index) {
    if (!input || index >= input->param.size()) return 0;
    const std::any& v = input->param[index];
    if (!v.has_value()) return 0;
    // any_cast matches the exact stored type and its pointer form yields null on a mismatch, so
    // the widths are tried in turn. A missing, empty or unlisted value reads as 0, which callers
    // cannot tell from a real 0.
    if (auto p = std::any_cast<int32_t>(&v)) return *p;
    if (auto p = std::any_cast<int8_t>(&v)) return *p;
    if (auto p = std::any_cast<int16_t>(&v)) return *p;
    if (auto p = std::any_cast<int64_t>(&v)) return *p;
    if (auto p = std::any_cast<uint8_t>(&v)) return *p;
    if (auto p = std::any_cast<EquipBagTab>(&v)) return static_cast<int64_t>(*p);
    if (auto p = std::any_cast<bool>(&v)) return *p ? 1 : 0;
    return 0;
}

// Gives null for a missing index or another stored type, the same result as a null entry that was
// passed on purpose.
EquipBagEntry EntryParam(const InputPtr& input, size_t index) {
    if (!input || index >= input->param.size()) return nullptr;
    if (auto p = std::any_cast<EquipBagEntry>(&input->param[index])) return *p;
    return nullptr;
}

OutPtr Out(std::vector<std::any> values) {
    return std::make_shared<OutEventParam>(std::move(values));
}

void Raise(int32_t id, std::vector<std::any> values) {
    auto& bus = GameEventManager::Instance();
    // A merge of thousands of entries raises an event for each; unheard ones cost nothing.
    if (bus.Count(id) == 0) return;
    bus.Dispatch(id, std::make_shared<InputEventParam>(std::move(values)));
}

}  // namespace

// Reads ids separated by semicolons and skips a piece that is not wholly a number in the int32_t
// range: "12;x;;7" gives {12, 7}.
std::vector<int32_t> ParseIdList(const std::string& text) {
    std::vector<int32_t> ids;
    size_t start = 0;
    // The bound includes text.size() so that an empty last piece, as in "5;", is visited and
    // dropped; start then moves past the end and stops the loop.
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        const char* first = text.data() + start;
        const char* last = text.data() + end;
        int32_t value = 0;
        auto [ptr, ec] = std::from_chars(first, last, value);
        if (first != last && ec == std::errc() && ptr == last) ids.push_back(value);
        start = end + 1;
    }
    return ids;
}

void EquipBagManager::OnSingletonReset() {
    // The bag is emptied and its handlers are taken off the bus before the base class resets the
    // singleton.
    Destroy();
    QXSingleton<EquipBagManager>::OnSingletonReset();
}

std::vector<GameEventHandler> EquipBagManager::Handlers() {
    // Owned by the token, so the bus removes exactly these on Destroy and no one else's.
    auto bind = [this]<auto Member>() {
        return GameEventHandler::Bind<Member>(this, std::weak_ptr<const void>(token_));
    };
    // Start pairs position i here with kQueryIds[i]. A new query has to go in at the same position
    // in both lists, or handlers would answer the wrong events.
    return {
        bind.template operator()<&EquipBagManager::OpenEquipBag>(),
        bind.template operator()<&EquipBagManager::OpenSelectEquip>(),
        bind.template operator()<&EquipBagManager::OpenSelectGem>(),
        bind.template operator()<&EquipBagManager::OpenCompseGem>(),
        bind.template operator()<&EquipBagManager::HavePartEquip>(),
        bind.template operator()<&EquipBagManager::HavePartAdvanceEquip>(),
        bind.template operator()<&EquipBagManager::GetEquipItemNumber>(),
        bind.template operator()<&EquipBagManager::GetEquipAllTypePart>(),
        bind.template operator()<&EquipBagManager::GetGodheadWeaponAllTypeKey>(),
        bind.template operator()<&EquipBagManager::GetEquipAllTypeSuite>(),
    };
}

namespace {
// The queries the bag answers, in the order their handlers are registered.
constexpr int32_t kQueryIds[] = {
    GameEventConst::OPEN_EQUIP_BAG,
    GameEventConst::OPEN_SELECT_EQUIP,
    GameEventConst::OPEN_SELECT_GEM,
    GameEventConst::OPEN_COMPSE_GEM,
    GameEventConst::HAVE_PART_EQUIP,
    GameEventConst::HAVE_PART_ADVANCE_EQUIP,
    GameEventConst::GET_EQUIP_ITEM_NUMBER,
    GameEventConst::GET_EQUIP_ALL_TYPE_PART,
    GameEventConst::GET_GODHEAD_WEAPON_ALL_TYPE_KEY,
    GameEventConst::GET_EQUIP_ALL_TYPE_SUITE,
};
}  // namespace

void EquipBagManager::Start() {
    // A second Start keeps the handlers it has and only sends the request again. Destroy empties
    // registered_, so a Start after it registers anew.
    if (registered_.empty()) {
        auto handlers = Handlers();
        auto& bus = GameEventManager::Instance();
        for (size_t i = 0; i < handlers.size(); ++i) {
            bus.Register(kQueryIds[i], handlers[i]);
            registered_.emplace_back(kQueryIds[i], handlers[i]);
        }
    }
    RequestFactory::Send_WuQi_Request(7, 0, 0, nullptr, 0, 0);
}

void EquipBagManager::Destroy() {
    Forget();
    // Every handler of the bag's queries goes: once the bag is gone nothing answers them.
    if (GameEventManager::HasInstance()) {
        auto& bus = GameEventManager::Instance();
        for (int32_t id : kQueryIds) bus.UnAllRegister(id);
    }
    registered_.clear();
}

// Empties the bag but leaves the bus handlers in place. With loaded_ false, the next Init counts
// as a first load again.
void EquipBagManager::Forget() {
    loaded_ = false;
    order_.clear();
    index_.clear();
    // Cleared in place because the pointer is handed out with events and replies, so holders see
    // the flags go too.
    redDots_->clear();
    // Only this reference is dropped; a list handed out earlier stays as it was for whoever holds
    // it.
    snapshot_.reset();
}

// Null means no list has arrived yet, while an empty list means an empty bag. The list is built on
// the first call after a change and shared until the next one. It includes entries without a
// detail, which Select leaves out.
EquipBagList EquipBagManager::GetAllEquipData() const {
    if (!loaded_) return nullptr;
    if (!snapshot_) {
        snapshot_ = std::make_shared<std::vector<EquipBagEntry>>();
        snapshot_->reserve(order_.size());
        for (const auto& [seq, entry] : order_) snapshot_->push_back(entry);
    }
    return snapshot_;
}

// Builds a new list per call in bag order, so callers may sort it freely. Entries without a detail
// are dropped before pred runs, which is why the predicates and sorts can use the detail
// unchecked.
template <class Pred>
EquipBagList EquipBagManager::Select(Pred pred) const {
    auto list = std::make_shared<std::vector<EquipBagEntry>>();
    for (const auto& [seq, entry] : order_)
        if (DetailOf(entry) && pred(entry, *DetailOf(entry))) list->push_back(entry);
    return list;
}

EquipBagList EquipBagManager::GetAllTypeEquipData(int32_t kind) const {
    // Null before the first load, unlike the event queries below, which call Select directly and
    // reply with an empty list.
    if (!loaded_) return nullptr;
    return Select([kind](const EquipBagEntry& e, auto&) { return OfKind(e, kind); });
}

EquipBagEntry EquipBagManager::Find(int32_t instanceId) const {
    auto it = index_.find(instanceId);
    // at() relies on index_ naming only sequence numbers that order_ holds.
    return it == index_.end() ? nullptr : order_.at(it->second);
}

// The instance id must not be in the bag: index_ would move to the new number and leave the old
// entry stranded in order_. Callers therefore run Take first or know the id is absent.
void EquipBagManager::Append(const EquipBagEntry& entry) {
    const uint64_t seq = ++nextSequence_;
    // The new number is the highest so far, so the end is the right hint and spares a search.
    order_.emplace_hint(order_.end(), seq, entry);
    index_[entry->get_Instance_id()] = seq;
    snapshot_.reset();
    const auto& detail = DetailOf(entry);
    // Only type 1 carries a flag, set once the count reaches the synthesis number: 8 of 10 gives
    // false, 10 of 10 gives true.
    if (detail && detail->get_Type() == 1)
        (*redDots_)[entry->get_Instance_id()] = entry->get_Num() >= detail->get_Synthesis_num();
}

// Removes the entry from order_, index_ and the flags and returns it, or returns null when the id
// is not held. No event is raised; that is left to the caller.
EquipBagEntry EquipBagManager::Take(int32_t instanceId) {
    auto it = index_.find(instanceId);
    if (it == index_.end()) return nullptr;
    auto pos = order_.find(it->second);
    // Copied out before the erase, which destroys the stored pointer.
    EquipBagEntry removed = pos->second;
    order_.erase(pos);
    index_.erase(it);
    redDots_->erase(instanceId);
    snapshot_.reset();
    return removed;
}

// Replaces the held entry with the given one and makes it the newest, or returns false and changes
// nothing when the id is unknown.
bool EquipBagManager::MoveToEnd(const EquipBagEntry& entry) {
    const int32_t id = entry->get_Instance_id();
    auto it = index_.find(id);
    if (it == index_.end()) return false;
    // The same as Take then Append, reusing the entry's nodes: a loaded bag's full list moves
    // every entry.
    auto node = order_.extract(it->second);
    node.key() = ++nextSequence_;
    node.mapped() = entry;
    // Has to come before the insert, which empties the node handle and makes its key unreadable.
    it->second = node.key();
    order_.insert(order_.end(), std::move(node));
    snapshot_.reset();
    const auto& detail = DetailOf(entry);
    if (detail && detail->get_Type() == 1)
        (*redDots_)[id] = entry->get_Num() >= detail->get_Synthesis_num();
    else
        redDots_->erase(id);
    // The erase above matters when the replacement is no longer type 1, since the old entry may
    // have left a flag.
    return true;
}

void EquipBagManager::Merge(const EquipBagEntry& entry) {
    // The count is tested first, so a held id with a count of 0 is not moved but falls through to
    // Take and leaves the bag.
    if (entry->get_Num() >= 1 && MoveToEnd(entry)) {
        Raise(GameEventConst::UPDATE_EQUIP, {entry});
        return;
    }
    if (Take(entry->get_Instance_id())) {
        // Listeners get the incoming entry here, with its new count, whereas Remove sends the
        // entry that was held.
        Raise(GameEventConst::REMOVE_EQUIP, {entry});
        return;
    }
    Append(entry);
    // The bag is already changed when the events go out, so a listener that queries it finds the
    // new entry.
    Raise(GameEventConst::ADD_EQUIP, {entry});
    Raise(GameEventConst::REFRESH_EQUIP_UI, {entry, CharacterEquipOperation::Add});
}

// A null list changes nothing, but an empty one still marks the bag loaded. The first load raises
// no event per entry, only the red dot announcement at the end.
void EquipBagManager::Init(const EquipBagList& list) {
    if (!list) return;
    if (!loaded_) {
        // The first list is the bag; a repeated instance id keeps its last entry.
        loaded_ = true;
        for (const auto& entry : *list) {
            if (!entry) continue;
            // Clears an earlier entry with the same id, as Append requires. The repeated id then
            // takes the place of its last occurrence.
            Take(entry->get_Instance_id());
            Append(entry);
        }
    } else {
        // Later lists are changes, not a full replacement: entries they do not mention stay in the
        // bag.
        for (const auto& entry : *list)
            if (entry) Merge(entry);
    }
    RedDotCheckPrompt();
}

void EquipBagManager::Add(const EquipBagEntry& entry) {
    if (!entry) return;
    if (!loaded_) {
        // From here on the bag counts as loaded, so an Init that follows merges its list instead
        // of filling the bag silently.
        loaded_ = true;
        Append(entry);
    } else {
        Merge(entry);
    }
    RedDotCheckPrompt();
}

// Ids not in the bag are passed over, so an id listed twice raises one event.
void EquipBagManager::Remove(const std::vector<int32_t>& instanceIds) {
    for (int32_t id : instanceIds)
        if (auto removed = Take(id)) Raise(GameEventConst::REMOVE_EQUIP, {removed});
}

// Takes the entry out without raising an event.
void EquipBagManager::AdornEquip(const EquipBagEntry& entry) {
    if (entry) Take(entry->get_Instance_id());
}

void EquipBagManager::UnsnatchEquip(const EquipBagEntry& entry) {
    if (!entry) return;
    // The returned piece may be the first thing the bag holds; marking it loaded lets
    // GetAllEquipData show it.
    loaded_ = true;
    // An entry already held is replaced and moved to the end without an event; only a newly added
    // one raises the refresh.
    if (Take(entry->get_Instance_id())) {
        Append(entry);
        return;
    }
    Append(entry);
    Raise(GameEventConst::REFRESH_EQUIP_UI, {entry, CharacterEquipOperation::Add});
}

void EquipBagManager::RedDotCheckPrompt() {
    if (!loaded_) return;
    // The flags follow the entries as they come and go (Append, Take), so the announcement after
    // a single merge does not walk the whole bag.
    Raise(GameEventConst::GET_EQUIP_REDDOT, {redDots_});
}

// Replies with the tab, its list and the flags. The second parameter is the wanted type and counts
// for Decompose alone.
OutPtr EquipBagManager::OpenEquipBag(const InputPtr& input) {
    const auto tab = static_cast<EquipBagTab>(IntParam(input, 0));
    const int64_t kind = IntParam(input, 1);
    std::any list;
    switch (tab) {
        case EquipBagTab::Chip:
            list = Select([](const EquipBagEntry& e, auto&) { return OfKind(e, 1); });
            Raise(GameEventConst::GET_EQUIP_REDDOT, {redDots_});
            break;
        case EquipBagTab::Product:
            list = Select([](const EquipBagEntry& e, auto&) { return OfKind(e, 0); });
            break;
        case EquipBagTab::Decompose:
            list = Select([kind](const EquipBagEntry&, auto& d) { return d.get_Type() == kind; });
            break;
        default:
            // For another tab the list slot stays an empty any, not an empty list, so the receiver
            // must check before casting.
            break;
    }
    return Out({tab, list, redDots_});
}

OutPtr EquipBagManager::OpenSelectEquip(const InputPtr& input) {
    const int64_t part = IntParam(input, 0);
    const auto worn = EntryParam(input, 1);
    auto list = Select([part](const EquipBagEntry&, auto& d) {
        return d.get_Type() == 0 && d.get_BodyPart() == part;
    });
    // Highest trait first; the stable sort keeps bag order among equals.
    std::stable_sort(list->begin(), list->end(), [](const auto& a, const auto& b) {
        return DetailOf(a)->get_Trait() > DetailOf(b)->get_Trait();
    });
    // With nothing worn the whole list is recommended. Otherwise only strictly higher traits
    // count: wearing 3 with 5, 4, 3 listed gives 2, which are the first two after the sort.
    int32_t recommend = static_cast<int32_t>(list->size());
    if (worn && DetailOf(worn)) {
        const int8_t trait = DetailOf(worn)->get_Trait();
        recommend = static_cast<int32_t>(std::count_if(
            list->begin(), list->end(), [&](auto& e) { return DetailOf(e)->get_Trait() > trait; }));
    }
    return Out({list, recommend});
}

OutPtr EquipBagManager::OpenSelectGem(const InputPtr& input) {
    const int64_t part = IntParam(input, 0);
    auto list = Select([part](const EquipBagEntry&, auto& d) {
        return d.get_Type() == 2 && d.get_BodyPart() == part;
    });
    // Highest level first, with equal levels left in bag order.
    std::stable_sort(list->begin(), list->end(), [](const auto& a, const auto& b) {
        return DetailOf(a)->get_Level() > DetailOf(b)->get_Level();
    });
    return Out({list});
}

OutPtr EquipBagManager::OpenCompseGem(const InputPtr&) {
    return Out({Select([](const EquipBagEntry& e, auto&) { return OfKind(e, 2); })});
}

// Parameters are the body part and then the type, the reverse of GetEquipAllTypePart.
OutPtr EquipBagManager::HavePartEquip(const InputPtr& input) {
    const int64_t part = IntParam(input, 0);
    const int64_t kind = IntParam(input, 1);
    bool found = !Select([&](const EquipBagEntry&, auto& d) {
                      return d.get_BodyPart() == part && d.get_Type() == kind;
                  })->empty();
    return Out({found});
}

// Parameters are trait, part and type. An equal trait does not count: asking with 3 needs an entry
// of 4 or more.
OutPtr EquipBagManager::HavePartAdvanceEquip(const InputPtr& input) {
    const int64_t trait = IntParam(input, 0);
    const int64_t part = IntParam(input, 1);
    const int64_t kind = IntParam(input, 2);
    bool found =
        !Select([&](const EquipBagEntry&, auto& d) {
             return d.get_Type() == kind && d.get_BodyPart() == part && d.get_Trait() > trait;
         })->empty();
    return Out({found});
}

// Replies with an entry rather than a count: the first in bag order with this type and item id.
OutPtr EquipBagManager::GetEquipItemNumber(const InputPtr& input) {
    const int64_t kind = IntParam(input, 0);
    const int64_t item = IntParam(input, 1);
    for (const auto& [seq, entry] : order_) {
        const auto& d = DetailOf(entry);
        if (d && d->get_Type() == kind && d->get_Id() == item) return Out({entry});
    }
    // A typed null keeps the reply castable to EquipBagEntry when nothing matches.
    return Out({EquipBagEntry()});
}

OutPtr EquipBagManager::GetEquipAllTypePart(const InputPtr& input) {
    const int64_t kind = IntParam(input, 0);
    const int64_t part = IntParam(input, 1);
    return Out({Select([&](const EquipBagEntry&, auto& d) {
        return d.get_Type() == kind && d.get_BodyPart() == part;
    })});
}

// Selects entries of a type whose soldier list names the key. Whole ids are compared, so key 12
// matches "12;30" but not "120". An entry with no list matches only the key 9999.
OutPtr EquipBagManager::GetGodheadWeaponAllTypeKey(const InputPtr& input) {
    const int64_t kind = IntParam(input, 0);
    const int64_t key = IntParam(input, 1);
    return Out({Select([&](const EquipBagEntry&, auto& d) {
        if (d.get_Type() != kind) return false;
        if (key == kAllSoldiers) return true;
        const auto& text = d.get_NeedSoldiersIdList();
        if (!text || text->empty()) return false;
        auto ids = ParseIdList(*text);
        return std::find(ids.begin(), ids.end(), key) != ids.end();
    })});
}

// Parameters are the type and then the suit part; both must match.
OutPtr EquipBagManager::GetEquipAllTypeSuite(const InputPtr& input) {
    const int64_t kind = IntParam(input, 0);
    const int64_t suit = IntParam(input, 1);
    return Out({Select([&](const EquipBagEntry&, auto& d) {
        return d.get_Type() == kind && d.get_SuitPart() == suit;
    })});
}

void EquipBagServices::Start() { EquipBagManager::Instance().Start(); }
void EquipBagServices::Destroy() {
    // With no bag in existence there is nothing to clear, so Instance is not called.
    if (EquipBagManager::HasInstance()) EquipBagManager::Instance().Destroy();
}
void EquipBagServices::AdornEquip(const Item& item) {
    EquipBagManager::Instance().AdornEquip(item);
}
void EquipBagServices::UnsnatchEquip(const Item& item) {
    EquipBagManager::Instance().UnsnatchEquip(item);
}
void EquipBagServices::Remove(const std::shared_ptr<std::vector<int32_t>>& instanceIds) {
    // A null list is ignored here because the manager takes a reference; the entry and list calls
    // pass nulls on, and the manager tests them.
    if (instanceIds) EquipBagManager::Instance().Remove(*instanceIds);
}
void EquipBagServices::Add(const Item& item) { EquipBagManager::Instance().Add(item); }
void EquipBagServices::Init(const ItemList& items) { EquipBagManager::Instance().Init(items); }
void EquipBagServices::RedDotCheckPrompt() { EquipBagManager::Instance().RedDotCheckPrompt(); }

}  // namespace qx::features::gear
