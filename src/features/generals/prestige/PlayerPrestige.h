#pragma once
// Prestige: the manager keeps the server's last prestige answer and works out the attributes a
// new answer raised; the panel shows the level, value, bar and points and levels prestige up by a
// tap, a repeating long press, or all the way at once when held long enough. The two talk only
// through game events.
#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "app/BusinessCenterLoaderManager.h"
#include "base/OrderedMap.h"
#include "dispatch/TableTargets.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_PlayerPrestigeResponse.h"

namespace qx::features::generals {

class PlayerPrestigeManager final : public ::qx::IPlayerPrestigeManager,
                                    public ::qx::dispatch::IPlayerPrestigeManager {
  public:
    using Response = com::tolvo::messages::QX8_PlayerPrestigeResponse;
    using Entry = OrderedMap<int8_t, int32_t>;
    // Attribute key -> how much the last answer raised it (see session::PrestigeGains).
    using Gains = std::map<int8_t, int64_t>;
    static constexpr int8_t kLevelUp = 0, kFetch = 1;
    static constexpr int32_t kTipCode = 1, kLevelUpCode = 2;

    ~PlayerPrestigeManager() override { Destroy(); }
    void Start() override;
    void Destroy() override;
    void Update(const std::shared_ptr<Response>& record) override;

    void PlayerPretigeInfo();
    void PlayerPretigeRequsetUp(int32_t code);
    const std::shared_ptr<Response>& Stored() const { return response; }

  private:
    std::shared_ptr<Entry> currentEntry() const;
    OutPtr OnInfo(const InputPtr& in);
    OutPtr OnRequestUp(const InputPtr& in);
    std::vector<std::pair<int32_t, GameEventHandler>> Handlers();

    std::shared_ptr<Response> response;
    Gains UpDiffAttributeDict;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
    bool started_ = false;
};

class PlayerPrestigePanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kLevel = 1, kValue = 2, kBar = 3, kPoints = 4;
    static constexpr int32_t kMaxTimeConst = 352, kIntervalConst = 353, kCurrentOfTotal = 1005;
    // Used when the constants are missing or are no positive numbers.
    static constexpr float kDefaultMaxTime = 3.f, kDefaultInterval = 0.3f;
    static constexpr float kLongPressTime = 0.25f, kBarSeconds = 0.5f;

    void OnFunction(int32_t code);
    void OnFunctionRelease();
    void OnClickEgde(int32_t code);
    void OnPressHanle();
    // The level shown, as a number.
    int32_t Level() const { return shownLevel_; }
    int32_t Points() const { return cExp; }
    int32_t Needed() const { return mExp; }
    bool LongPressing() const { return isLongPress; }
    float MaxTime() const { return longPressingMaxTime; }
    float IntervalTime() const { return longPressingIntervalMaxTime; }
    // One frame of `dt` seconds (the panel ticks itself while enabled).
    void Tick(float dt);

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnEable() override;
    void _OnDisable() override;
    void _OnDestroy() override;

  private:
    void PlayerPretigeUpdateInfo(const PlayerPrestigeManager::Entry& entry, int32_t level);
    GameEventHandler UpdateHandler();
    OutPtr OnUpdateInfo(const InputPtr& in);

    int32_t cExp = 0, mExp = 0;
    int32_t level = 0;
    int32_t shownLevel_ = 0;
    bool changeLv = false;
    float longPressingTime = 0;
    float longPressingMaxTime = kDefaultMaxTime;
    float longPressingIntervalTime = 0;
    float longPressingIntervalMaxTime = kDefaultInterval;
    bool isOnce = false;
    bool isPress = false;
    bool isLongPress = false;
    float pressTime = 0;
    float now_ = 0;
    int32_t code = 0;
};

void RegisterPrestige();

}  // namespace qx::features::generals
