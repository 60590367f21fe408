#pragma once
// The growth shop of one general: packs in tabs. A pack with a goods id is paid through the
// payment manager, any other is asked for (221); a bought pack leaves with its animation, an
// emptied tab goes, and the screen closes with the last tab.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/GenralAwardGroup.h"
#include "protocol/GenralAwardInfo.h"
#include "protocol/QX8_GenralAwardResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ResourceTemplateContrl;
}

namespace qx::features::shop {

using AwardGroupPtr = std::shared_ptr<com::tolvo::messages::GenralAwardGroup>;
using AwardPackPtr = std::shared_ptr<com::tolvo::messages::GenralAwardInfo>;

class GeneralGrowthShopMenuItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kTrigger = 1, kName = 2;
    AwardGroupPtr Resp;
    std::function<void(GeneralGrowthShopMenuItem&)> OnSelect;

    void Init(const AwardGroupPtr& d);
    void OnFunction();
    void OnSelectItem();
    bool Selected();
};

class GeneralGrowthShopItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kAwards = 2, kBuy = 4, kLeave = 5;
    AwardPackPtr Resp;
    std::function<void(GeneralGrowthShopItem&)> OnBuyCallBack;
    bool _isLoading = false;
    engine::Ref<ResourceTemplateContrl> _contrl;

    void Init(const AwardPackPtr& d);
    void OnFunction();
    void PlayAnimation(const std::function<void()>& callBack);
};

class GeneralGrowthShopView : public QXSceneViewer<com::tolvo::messages::QX8_GenralAwardResponse> {
  public:
    static constexpr int32_t SceneId = 97133;
    enum Element : int32_t {
        kPortrait = 2,
        kSpeechTween = 3,
        kSpeech = 4,
        kTitle = 5,
        kBanner = 6,
        kTabs = 20,
        kPacks = 21,
        kPackTemplate = 100,
        kTabTemplate = 101,
    };
    static constexpr int32_t kOpenLine = 6206, kBoughtLine = 6207;
    static constexpr int8_t kBuyRequest = 1;

    std::vector<engine::Ref<GeneralGrowthShopMenuItem>> menuItems;
    std::vector<engine::Ref<GeneralGrowthShopItem>> shopItems;

    void OnSelectMenuItem(GeneralGrowthShopMenuItem& menuItem);

  protected:
    void _OnInit() override;

  private:
    engine::Ref<GeneralGrowthShopMenuItem> selected();
    void selectFirstShown();
    void speak();
};

void RegisterGeneralGrowthShop();

}  // namespace qx::features::shop
