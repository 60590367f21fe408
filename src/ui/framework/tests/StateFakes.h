/*
 * Each fake keeps its values in maps by id and its listeners as bare pointers, so a listener has
 * to unregister before it is destroyed. A setter stores the value first and then tells the
 * listeners, so one that reads back during the call sees the new value. StateFakes puts the three
 * fakes into QXServices, where the code under test finds them by interface, while the test drives
 * them through its members. It must therefore exist before that code looks up its services.
 */
#pragma once
// In-memory player, bag and general mirrors for view tests: tests set values and the fakes tell
// the registered listeners as the real mirrors do.
#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "ui/framework/StateSeams.h"

namespace qx::testing {

class FakePlayerState : public IUIPlayerState {
  public:
    // Listeners are told on each call, even when the value is the same as before.
    void Set(int32_t type, AttributeValue value) {
        values_[type] = value;
        auto it = listeners_.find(type);
        if (it == listeners_.end()) return;
        // A listener may register or unregister from within its update, which would upset a loop
        // over the live list. With the copy, one removed during the round is still called in it
        // and must outlive it.
        auto copy = it->second;
        for (auto* l : copy) l->UpdatePlayerAttribute(value, type, Kind(value));
    }
    int32_t GetAttributeI32(int32_t type) override {
        // Keeps the low 32 bits only: a stored 4294967301 reads as 5.
        return static_cast<int32_t>(GetAttributeI64(type));
    }
    int64_t GetAttributeI64(int32_t type) override {
        auto it = values_.find(type);
        return it == values_.end() ? 0 : AttributeNumber(it->second);
    }
    std::string GetAttributeString(int32_t type) override {
        auto it = values_.find(type);
        if (it == values_.end()) return "";
        const auto* s = std::get_if<std::string>(&it->second);
        // A value of another kind reads as empty text, just like a missing one; numbers are not
        // converted.
        return s ? *s : "";
    }
    // Registering twice for a type keeps one entry, but the current value is sent again if asked
    // for. A type with no value yet sends nothing, unlike the bag, which reports 0.
    void Regist(IPlayerUpdateListener* listener, int32_t type, bool getValueNow) override {
        auto& list = listeners_[type];
        if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
        auto it = values_.find(type);
        if (getValueNow && it != values_.end())
            listener->UpdatePlayerAttribute(it->second, type, Kind(it->second));
    }
    void Unregist(IPlayerUpdateListener* listener, int32_t type) override {
        auto& list = listeners_[type];
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    }
    // Lets a test check that a view has unregistered: an unknown type and an emptied list both
    // count 0.
    size_t ListenerCount(int32_t type) const {
        auto it = listeners_.find(type);
        return it == listeners_.end() ? 0 : it->second.size();
    }
    static AttributeValueType Kind(const AttributeValue& v) {
        // Indexed by the variant's active alternative, so the entries must stand in the order of
        // AttributeValue's types, and a new alternative needs its entry here.
        static constexpr AttributeValueType kinds[] = {
            AttributeValueType::I32, AttributeValueType::I64, AttributeValueType::String,
            AttributeValueType::ListI32, AttributeValueType::MapI32I32};
        return kinds[v.index()];
    }

  private:
    std::map<int32_t, AttributeValue> values_;
    std::map<int32_t, std::vector<IPlayerUpdateListener*>> listeners_;
};

class FakeBagState : public IUIBagState {
  public:
    // The count is the new total, not a change to it.
    void Set(int32_t itemId, int64_t count) {
        counts_[itemId] = count;
        auto it = listeners_.find(itemId);
        if (it == listeners_.end()) return;
        auto copy = it->second;
        for (auto* l : copy) l->UpdatePackageNum(count, itemId);
    }
    int64_t GetItemNumByK2(int32_t itemId) override {
        auto it = counts_.find(itemId);
        return it == counts_.end() ? 0 : it->second;
    }
    void Regist(IBagCountListener* listener, int32_t itemId, bool getValueNow) override {
        auto& list = listeners_[itemId];
        if (std::find(list.begin(), list.end(), listener) == list.end()) list.push_back(listener);
        // Goes through the getter, so an item never set is reported as 0.
        if (getValueNow) listener->UpdatePackageNum(GetItemNumByK2(itemId), itemId);
    }
    void Unregist(IBagCountListener* listener, int32_t itemId) override {
        auto& list = listeners_[itemId];
        list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    }
    size_t ListenerCount(int32_t itemId) const {
        auto it = listeners_.find(itemId);
        return it == listeners_.end() ? 0 : it->second.size();
    }

  private:
    std::map<int32_t, int64_t> counts_;
    std::map<int32_t, std::vector<IBagCountListener*>> listeners_;
};

class FakeGeneralState : public IUIGeneralState {
  public:
    // Tests may fill this directly, which tells no listener; SetAttribute() does both. An id with
    // an empty attribute map already counts as owned.
    std::map<int32_t, std::map<int32_t, int32_t>> owned;  // general id -> attribute -> value
    std::map<int32_t, GeneralInfoItem> infos;

    bool IsGeneral(int32_t generalId) override { return owned.count(generalId) > 0; }
    // Looks up with find at both levels, because indexing would insert the general and make
    // IsGeneral() true for it.
    int32_t GetAttributeI32(int32_t generalId, int32_t attribute) override {
        auto g = owned.find(generalId);
        if (g == owned.end()) return 0;
        auto a = g->second.find(attribute);
        return a == g->second.end() ? 0 : a->second;
    }
    // Independent of the owned map: a general can be owned and still have no info, or the reverse.
    std::optional<GeneralInfoItem> GetGeneralInfo(int32_t generalId) override {
        auto it = infos.find(generalId);
        if (it == infos.end()) return std::nullopt;
        return it->second;
    }
    // One list serves all generals, and the flag is ignored: registering never sends a first
    // update.
    void Regist(IGeneralUpdateListener* listener, bool) override {
        if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
            listeners_.push_back(listener);
    }
    void Unregist(IGeneralUpdateListener* listener) override {
        listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener),
                         listeners_.end());
    }
    // Sets a general's attribute and tells the listeners.
    void SetAttribute(int32_t generalId, int32_t attribute, int32_t value) {
        // Read before the write, since listeners get both values: a first SetAttribute() to 5
        // reports 5 with an old value of 0. The write also makes an unknown general owned.
        int32_t old = GetAttributeI32(generalId, attribute);
        owned[generalId][attribute] = value;
        auto copy = listeners_;
        for (auto* l : copy)
            l->UpdateGeneralAttribute(value, old, generalId, attribute, AttributeValueType::I32);
    }

  private:
    std::vector<IGeneralUpdateListener*> listeners_;
};

// Registers the three fakes in QXServices for the life of the fixture.
struct StateFakes {
    std::shared_ptr<FakePlayerState> player = std::make_shared<FakePlayerState>();
    std::shared_ptr<FakeBagState> bag = std::make_shared<FakeBagState>();
    std::shared_ptr<FakeGeneralState> generals = std::make_shared<FakeGeneralState>();
    StateFakes() {
        auto& services = QXServices::Instance();
        services.Regist<IUIPlayerState>(player);
        services.Regist<IUIBagState>(bag);
        services.Regist<IUIGeneralState>(generals);
    }
    ~StateFakes() {
        auto& services = QXServices::Instance();
        // Runs before the members are released, so the fakes don't stay registered for the next
        // test.
        services.Regist<IUIPlayerState>(nullptr);
        services.Regist<IUIBagState>(nullptr);
        services.Regist<IUIGeneralState>(nullptr);
    }
};

}  // namespace qx::testing
