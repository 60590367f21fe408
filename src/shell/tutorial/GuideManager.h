#pragma once
// The tutorial: the step table, the latest guide id, condition reports that trigger steps, the
// scene guide controllers that carry steps out, the function states and the registry of guide
// widgets by function id.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AppGuide.h"
#include "base/OrderedMap.h"
#include "data/ThriftDataManager.h"
#include "shell/tutorial/GuideInputLock.h"
#include "tables/GuideItem.h"
#include "tables/GuideItemList.h"
#include "ui/framework/QXTriggerSeams.h"

namespace qx::shell::tutorial {

namespace msg = com::tolvo::messages;

using GuideRow = std::shared_ptr<msg::GuideItem>;

// Step kinds and op types the engine itself acts on.
inline constexpr int32_t FunctionUnlockKind = 90001;
inline constexpr int8_t OneTimeStep = 0;
inline constexpr int8_t SideStep = 2;
// Condition type reported when a step ends without a named successor.
inline constexpr int8_t StepEndCondition = 5;
// Function ids of this constant list are hidden in a store-review build.
inline constexpr int32_t ReviewHiddenListId = 500009;

// The app's view of a step, as the controllers and the guide screens take it.
GuideItem ToAppItem(const msg::GuideItem& row);

class GuideManager : public DefaultThriftListDataManager<msg::GuideItemList, msg::GuideItem,
                                                         int32_t, GuideManager> {
  public:
    using GuideIdListener = std::function<void(int32_t)>;

    std::string _VersionName() override;
    // A table that does not load is logged and leaves the tutorial closed until the next reset.
    void Load() override;
    // Forgets the table; the next use reads it again.
    void Unload() override;
    bool IsMatch(const GuideRow& item, const int32_t& key) override;
    void OnSingletonReset() override;

    // ---- the step engine
    bool UpdateGuideCondition(int8_t conditionType, int32_t conditionValue, int8_t advanceValue,
                              uint8_t guideOpType, int32_t otherAdvanceValue, bool isOnce,
                              bool isOnlyCheckNext);
    void ActiveGuide(const GuideRow& item, std::function<void()> onFinish);
    void ActiveGuide(int32_t guideId, std::function<void()> onFinish);
    void handleGuide(const GuideRow& item, bool checkNext);
    void handleGuide(int32_t guideId);
    void CheckNextGuide(const GuideRow& item, bool callUpdate);
    GuideRow GetGuideItem(int32_t guideId);
    void saveGuide(const GuideRow& item);
    void RegistCtrl(ISceneGuideController* ctrl);
    void UnregistCtrl(ISceneGuideController* ctrl);
    const std::vector<ISceneGuideController*>& Controllers() const { return controllers_; }

    int32_t LastestGuidId() const { return lastestGuidId_; }
    void SetLastestGuidId(int32_t id);
    // Raises the guide-id change with the current value.
    void Check();
    bool IsHasNextGuide() const { return isHasNextGuide_; }
    // OnGuideIdChange: a listener id to remove it by.
    int32_t AddGuideIdListener(GuideIdListener listener);
    void RemoveGuideIdListener(int32_t id);

    // Replaces every "%&^" by the player's role name.
    static std::string Encode(const std::string& message);

    GuideInputLock& InputLock() { return inputLock_; }

    // ---- function states and guide widgets
    void regist(IGuide* function);
    void unregist(IGuide* function);
    IGuide* FindFunction(int32_t functionId) const;
    bool ContainFunctionId(int32_t functionId) const;
    QXUITriggerState GetFunctionState(int32_t functionId) const;
    void updateFunctionState(int32_t functionId, QXUITriggerState state);
    void updateFunctionState(int32_t functionId, int8_t functionType);
    void setState(IGuide* function, QXUITriggerState state);
    void initFunctionState();
    std::string Debug();

  private:
    // The step list, or null while no non-empty table is loaded.
    std::shared_ptr<List> Steps();
    bool GatesOpen();
    void checkFunctionState(IGuide* function);
    bool ReviewHidden(int32_t functionId);

    std::vector<ISceneGuideController*> controllers_;
    int32_t lastestGuidId_ = 0;
    bool isHasNextGuide_ = false;
    OrderedMap<int32_t, GuideIdListener> guideIdListeners_;
    int32_t nextListenerId_ = 0;
    OrderedMap<int32_t, QXUITriggerState> functionStates_;
    OrderedMap<int32_t, IGuide*> functions_;
    GuideInputLock inputLock_;
    // Steps started inside one another (unlock steps that name successors); a loop of them in the
    // table stops here instead of overflowing the stack.
    int depth_ = 0;
    bool loadFailed_ = false;
};

}  // namespace qx::shell::tutorial
