#pragma once
// The function table and what opens a function: every game function shown as a button, keyed by
// its id, and the operation buttons the server pushes while the game runs. The pushes reach the
// main-city screen over the game event bus; added buttons nobody heard wait until it asks.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "base/OrderedMap.h"
#include "data/ThriftDataManager.h"
#include "protocol/OprationNotifyListResponse.h"
#include "protocol/OprationNotifyResponse.h"
#include "uirecords/FunctionItem.h"
#include "uirecords/FunctionItemList.h"

namespace qx::shell::functions {

using FunctionItem = com::tolvo::messages::FunctionItem;
using FunctionItemPtr = std::shared_ptr<FunctionItem>;
using OprationNotifyResponse = com::tolvo::messages::OprationNotifyResponse;
using OprationNotifyListResponse = com::tolvo::messages::OprationNotifyListResponse;
// The parameter of the regrouping event: the buttons of each group, groups in order of first
// appearance after sorting by priority.
using OprationGroups = OrderedMap<int8_t, std::vector<FunctionItemPtr>>;

// The dungeon-city screen as the function manager sets it up once it is loaded.
class IDungeonCitySetup {
  public:
    static constexpr int32_t ScreenId = 68010;
    virtual ~IDungeonCitySetup() = default;
    virtual void SetDungeonId(int32_t dungeonId) = 0;
};

class FunctionManager
    : public DefaultThriftDictDataManager<com::tolvo::messages::FunctionItemList, FunctionItem,
                                          int32_t, FunctionManager> {
  public:
    // Push kinds of the operation list.
    static constexpr int8_t PushAll = 0, PushAdd = 1, PushRemove = 2, PushChange = 3;
    // Built-in function ids.
    // The return button's functions; NoReturn leaves the top screen by its own back.
    static constexpr int32_t ConquestMap = 110, DungeonCity = 111, NoReturn = 112;
    static constexpr int32_t Recharge = 90002, BuyFirst = 90008, BuySecond = 90009;
    static constexpr int32_t NotOpen = 90011, Clan = 100007;
    static constexpr int32_t ConquestMapScreen = 68020, ClanlessScreen = 60801;
    // Constant dictionary keys.
    static constexpr int32_t NotOpenText = 50001, RechargeGoto = 21903, ClanGoto = 20706;
    static constexpr int32_t DungeonByProgress = 20408, CurrencyTypes = 100050;
    static constexpr int32_t ReviewHiddenGuides = 500009;
    static constexpr int32_t MessageTemplate = 50002002, MessagePriority = 60;
    static constexpr int16_t BuyRequest = 54;

    // The rows of one group in table order; a review build leaves out its hidden guide ids.
    std::vector<FunctionItemPtr> getFunctions(int32_t type);

    void Update(const OprationNotifyListResponse& response);
    // Replaces the stored entry of the same id, or appends it, then regroups.
    void Update(const std::shared_ptr<OprationNotifyResponse>& response);
    // The added buttons nobody heard, oldest first; none when nothing waits.
    std::shared_ptr<std::vector<std::shared_ptr<OprationNotifyResponse>>> GetMissingData();
    static FunctionItemPtr translate(const OprationNotifyResponse& resp);

    static bool OnFunction(int32_t functionId);
    static bool OnFunction(const FunctionItem& item);
    static bool OnFunctionSp(int32_t keyEvent);
    static void OnAddVirtualMoney(int32_t attribute);

    void Unload() override;

    const std::vector<std::shared_ptr<OprationNotifyResponse>>& oprations() const {
        return oprations_;
    }
    size_t MissingCount() const { return oprationsCache_.size(); }

  private:
    void UpdateOperations();
    std::shared_ptr<OprationNotifyResponse> Find(int8_t type, int32_t id) const;
    static void NotOpenMessage();

    std::vector<std::shared_ptr<OprationNotifyResponse>> oprations_;
    std::deque<std::shared_ptr<OprationNotifyResponse>> oprationsCache_;
};

}  // namespace qx::shell::functions
