#pragma once
// The region panels a multi-city region puts into the main-city HUD: panel 1 (next and previous
// region, the region's name and forces, the barbarian tip) and panel 2 (the region's name on its
// buttons, the free places). Both hand their buttons' codes to the city screen.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/SecondUpdater.h"
#include "framework/QXBaseBehaviour.h"

namespace qx::features::city {

class MultipleCityComponent1 : public QXRefBehaviour {
  public:
    static constexpr int32_t kNext = 21, kPrev = 22, kName = 24, kForces = 25, kBarbarian = 26;
    static constexpr int32_t kLayout = 32, kRegionNames = 20401;

    std::function<void(int32_t)> FunctionCallBack;
    std::string barbarianPrefix;
    int32_t barbarianTime = 0;
    std::function<void()> barbarianCallback;

    void Init(int32_t region);
    void SetDungeonName(const std::string& name);
    void SetMaxForces(const std::string& text);
    void SetLeaderName(const std::string&) {}
    void ShowBarbarianTip(int32_t seconds, const std::string& prefix, std::function<void()> end);
    void ShowBarbarianTip(const std::string& text);
    void HideBarbarinaTip();
    void OnFunction(int32_t code);
    void BarbarianTick();

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    void StopTick();
    bool ticking_ = false;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

class MultipleCityComponent2 : public QXRefBehaviour {
  public:
    static constexpr int32_t kName1 = 28, kName2 = 32, kFree = 33;
    std::function<void(int32_t)> FunctionCallBack;

    void SetDungeonName(const std::string& name);
    void SetFreeNumber(const std::string& tips, int32_t count);
    void OnFunction(int32_t code);
};

void RegisterPanels();

}  // namespace qx::features::city
