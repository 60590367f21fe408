#pragma once
// The magic cave's hard mode: enemy generals opened one after another, each fought through the
// pre-fight panel for up to three stars and swept once it has three; the chosen general's card,
// first-clear and drop awards beside the list, and the attempts left. Request 173 and its answer,
// with kinds of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "framework/PoolUnit.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/MagicCaveGeneral.h"
#include "protocol/MagicCaveResponse.h"
#include "rx/Disposable.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ResourceTemplateContrl;
}

namespace qx::features::campaign {

using CaveGeneralPtr = std::shared_ptr<com::tolvo::messages::MagicCaveGeneral>;

// The index the list selects by itself: the first open general after the passed ones, else the
// last passed one, else the first; none (-1) for an empty list.
int32_t HardGrottoAutoIndex(const std::vector<CaveGeneralPtr>& generals);

class GrottoChallengeGeneralItem : public QXRefPoolBehaviour {
  public:
    static constexpr int32_t kName = 1, kLevel = 2, kSoldier = 3, kPower = 4, kImage = 5;
    static constexpr int32_t kSoldierSprites = 100032, kImagePriority = 50;
    void Init(const std::string& name, int32_t image, int32_t soldiersType,
              int32_t recommendFighting, int32_t level);
};

class HardGrottoChallengeItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kName = 2, kLevel = 3, kImage = 5, kStar = 10;
    static constexpr int32_t kLevelFormat = 7009, kPlayerLevel = 3, kImagePriority = 50;
    CaveGeneralPtr MagicCaveGeneral;
    qx::Callback<void(engine::Ref<HardGrottoChallengeItem>)> Callback;
    void Init(const CaveGeneralPtr& general);
    void OnFunction();
};

class HardGrottoChallengePanel : public QXSceneViewer<com::tolvo::messages::MagicCaveResponse> {
  public:
    static constexpr int32_t SceneId = 97502;
    static constexpr int32_t kScroll = 1, kList = 2, kTemplate = 3, kFrame = 4, kPower = 5;
    static constexpr int32_t kFirstAwards = 6, kDrops = 7, kTimes = 8, kCard = 9, kPassed = 10;
    static constexpr int32_t kSweep = 100, kCondition = 101, kOpenOnly = 102, kFormation = 6;
    static constexpr int8_t kListKind = 3, kSweepKind = 7, kFightKind = 8, kOtherKind = 10;

    CaveGeneralPtr cacheMagicCaveGeneral;
    std::string cahceEliteFightTimes;

    void OnFunction(int32_t code);
    void ItemClick(const engine::Ref<HardGrottoChallengeItem>& item);
    void AutoGotoNextItem();
    void FillGrottoChallengeCount(const std::string& times);
    void FillFightPowerData(int64_t power);
    const engine::Ref<HardGrottoChallengeItem>& Current() const { return current; }
    const std::vector<engine::Ref<HardGrottoChallengeItem>>& Items() const {
        return hardGrottoChallengeItems;
    }

  protected:
    void _OnStart() override;
    void _OnInit() override;
    void _OnDestroy() override;
    void _OnCachePop() override;
    void PlayAnimOff(std::function<void()> callback) override;

  private:
    void Init(const std::vector<CaveGeneralPtr>& generals);
    void DelayInvoke();
    void ShowPassed(bool passed);

    std::vector<engine::Ref<HardGrottoChallengeItem>> hardGrottoChallengeItems;
    engine::Ref<HardGrottoChallengeItem> current;
    engine::Ref<ResourceTemplateContrl> contrl, contrl1;
    bool loading_ = false, loading1_ = false;
    rx::DisposablePtr delay_;
};

void RegisterHardGrottoChallenge();

}  // namespace qx::features::campaign
