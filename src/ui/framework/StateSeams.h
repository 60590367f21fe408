#pragma once
// What the views read of the player, bag and general mirrors: cached values by id and listeners
// per id. The mirrors register these services in QXServices; while one is missing, views show
// zero values and listen to nothing.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "framework/QXServices.h"
#include "state/StateValues.h"
#include "state/player/PlayerAttribute.h"

namespace qx {

// A view's listener of the bag count of one item.
class IBagCountListener {
  public:
    virtual ~IBagCountListener() = default;
    // The bag's count of itemId changed to itemNum.
    virtual void UpdatePackageNum(int64_t itemNum, int32_t itemId) = 0;
};

// Player attributes are keyed by their ids (AttributeId(PlayerAttribute::...)).
class IUIPlayerState : public IService {
  public:
    virtual int32_t GetAttributeI32(int32_t type) = 0;
    virtual int64_t GetAttributeI64(int32_t type) = 0;
    // "" when the attribute is not cached.
    virtual std::string GetAttributeString(int32_t type) = 0;
    // No duplicates; with getValueNow and a cached value the listener is told at once.
    virtual void Regist(IPlayerUpdateListener* listener, int32_t type, bool getValueNow) = 0;
    virtual void Unregist(IPlayerUpdateListener* listener, int32_t type) = 0;
};

class IUIBagState : public IService {
  public:
    // The total count of the item id in the bag.
    virtual int64_t GetItemNumByK2(int32_t itemId) = 0;
    virtual void Regist(IBagCountListener* listener, int32_t itemId, bool getValueNow) = 0;
    virtual void Unregist(IBagCountListener* listener, int32_t itemId) = 0;
};

// A row of the general-information table.
struct GeneralInfoItem {
    int32_t GeneralId = 0;
    std::string generalName;
    int32_t image = 0;
    std::string desc;
};

class IUIGeneralState : public IService {
  public:
    // The player owns the general.
    virtual bool IsGeneral(int32_t generalId) = 0;
    // 0 for a general the store does not hold.
    virtual int32_t GetAttributeI32(int32_t generalId, int32_t attribute) = 0;
    virtual std::optional<GeneralInfoItem> GetGeneralInfo(int32_t generalId) = 0;
    virtual void Regist(IGeneralUpdateListener* listener, bool getValueNow) = 0;
    virtual void Unregist(IGeneralUpdateListener* listener) = 0;
};

// The registered mirrors, or null while none is registered.
namespace ui::state {
std::shared_ptr<IUIPlayerState> Player();
std::shared_ptr<IUIBagState> Bag();
std::shared_ptr<IUIGeneralState> Generals();
// Zero values when the mirror is missing.
int32_t PlayerI32(int32_t type);
int64_t PlayerI64(int32_t type);
int64_t BagCount(int32_t itemId);
}  // namespace ui::state

}  // namespace qx
