#pragma once
// The client's mirror of the equipment bag: every piece, fragment, gem, technique part and
// godhead item the player owns and does not wear, one entry per instance id, in the server's
// order with every later new or changed entry at the end. Answers the views' queries on the game
// event bus and keeps the red dots of the fragments that can be combined.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/BusinessCenterLoaderManager.h"
#include "dispatch/TableTargets.h"
#include "framework/QXSingleton.h"
#include "network/GameEventManager.h"
#include "state/gear/GearEvents.h"

namespace qx::features::gear {

class EquipBagManager : public QXSingleton<EquipBagManager> {
  public:
    void OnSingletonReset() override;

    // Registers the query handlers and asks for the whole bag.
    void Start();
    // Forgets the bag and the red dots and drops its own handlers.
    void Destroy();

    bool IsLoaded() const { return loaded_; }
    // The bag in its order; null before the first answer.
    EquipBagList GetAllEquipData() const;
    // The entries of one kind, in bag order; null before the first answer.
    EquipBagList GetAllTypeEquipData(int32_t kind) const;
    EquipBagEntry Find(int32_t instanceId) const;
    size_t Count() const { return order_.size(); }

    void Init(const EquipBagList& list);
    void Add(const EquipBagEntry& entry);
    void Remove(const std::vector<int32_t>& instanceIds);
    void AdornEquip(const EquipBagEntry& entry);
    void UnsnatchEquip(const EquipBagEntry& entry);
    void RedDotCheckPrompt();
    const EquipRedDots& RedDots() const { return redDots_; }

    // The query handlers, also callable directly.
    OutPtr OpenEquipBag(const InputPtr& input);
    OutPtr OpenSelectEquip(const InputPtr& input);
    OutPtr OpenSelectGem(const InputPtr& input);
    OutPtr OpenCompseGem(const InputPtr& input);
    OutPtr HavePartEquip(const InputPtr& input);
    OutPtr HavePartAdvanceEquip(const InputPtr& input);
    OutPtr GetEquipItemNumber(const InputPtr& input);
    OutPtr GetEquipAllTypePart(const InputPtr& input);
    OutPtr GetGodheadWeaponAllTypeKey(const InputPtr& input);
    OutPtr GetEquipAllTypeSuite(const InputPtr& input);

  private:
    void Forget();
    void Append(const EquipBagEntry& entry);
    // Merges one entry into a loaded bag, raising its events.
    void Merge(const EquipBagEntry& entry);
    EquipBagEntry Take(int32_t instanceId);
    // A known entry replaced by `entry` and moved last; false when the bag does not hold it.
    bool MoveToEnd(const EquipBagEntry& entry);
    template <class Pred>
    EquipBagList Select(Pred pred) const;
    std::vector<GameEventHandler> Handlers();

    bool loaded_ = false;
    // Bag order: a sequence number per entry, so a removal or a move to the end does not walk
    // the list.
    std::map<uint64_t, EquipBagEntry> order_;
    std::unordered_map<int32_t, uint64_t> index_;
    uint64_t nextSequence_ = 0;
    mutable EquipBagList snapshot_;
    // Fragment instance id -> combinable, for every fragment in the bag; kept as entries come
    // and go, one map handed to the views.
    EquipRedDots redDots_ = std::make_shared<std::map<int32_t, bool>>();
    std::vector<std::pair<int32_t, GameEventHandler>> registered_;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

// What the business-centre loader and the response rows reach.
class EquipBagServices final : public qx::IEquipBagManager, public dispatch::IEquipBagManager {
  public:
    void Start() override;
    void Destroy() override;
    void AdornEquip(const Item& item) override;
    void UnsnatchEquip(const Item& item) override;
    void Remove(const std::shared_ptr<std::vector<int32_t>>& instanceIds) override;
    void Add(const Item& item) override;
    void Init(const ItemList& items) override;
    void RedDotCheckPrompt() override;
};

// Splits a ";"-separated id list, skipping empty and non-numeric parts.
std::vector<int32_t> ParseIdList(const std::string& text);

}  // namespace qx::features::gear
