#pragma once
// The region panels a region puts into the main-city HUD: panel 1 (next and previous region, the
// region's name and forces, the barbarian tip) and panel 2 (the region's name on its buttons, the
// free places) of a multi-city region hand their buttons' codes to the city screen; panel 4 of a
// single-city region leads back to the multi-city region before it.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/SecondUpdater.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/framework/ConquestSeams.h"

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
};

class MultipleCityComponent2 : public QXRefBehaviour {
  public:
    static constexpr int32_t kName1 = 28, kName2 = 32, kFree = 33;
    std::function<void(int32_t)> FunctionCallBack;

    void SetDungeonName(const std::string& name);
    void SetFreeNumber(const std::string& tips, int32_t count);
    void OnFunction(int32_t code);
};

// The single-city region's way back: leads to the multi-city region before the shown one, and
// stays hidden while the city screen shows a multi-city region.
class MultipleCityComponent4 : public QXRefBehaviour, public ISingleCityPanel {
  public:
    static constexpr int32_t kName = 32, kReturnGoto = 9005, kCityScreen = 68010;
    int32_t currentMutlCityId = 0;

    void Init(int32_t region) override;
    void SetDungeonName(const std::string& name);
    void OnFunction(int32_t code);
    // Its button's trigger passes no code.
    void OnFunction() { OnFunction(0); }
};

void RegisterPanels();

}  // namespace qx::features::city
