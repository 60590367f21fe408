#pragma once
// The dungeon trials: trials opened by level, each a ladder of passes fought in order against
// groups of monster generals. The list screen shows the trials; an open one opens the detail
// panel (component 6906001) with its passes, the chosen pass's monsters and awards, and its
// fight. Request 170 and its answer.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_DungeonTrialsGeneralResponse.h"
#include "protocol/QX8_DungeonTrialsListResponse.h"
#include "protocol/QX8_DungeonTrialsMonsterResponse.h"
#include "protocol/QX8_DungeonTrialsResponse.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace qx {
class ResourceTemplateContrl;
class ItemData6;
}  // namespace qx

namespace qx::features::campaign {

using TrialPtr = std::shared_ptr<com::tolvo::messages::QX8_DungeonTrialsResponse>;
using PassPtr = std::shared_ptr<com::tolvo::messages::QX8_DungeonTrialsGeneralResponse>;
using TrialMonsterPtr = std::shared_ptr<com::tolvo::messages::QX8_DungeonTrialsMonsterResponse>;

// The pass the panel selects: the first uncleared one when the level reaches it, else the last
// cleared one; -1 for none.
int32_t TrialPassToSelect(const std::vector<PassPtr>& passes, int32_t playerLevel);

class JungleItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kFights = 2, kDesc = 4, kTime = 5, kImage = 6;
    static constexpr int32_t kAwards = 7, kCondition = 17, kClan = 21, kCellTemplate = 100010000;
    static constexpr int32_t kClosedText = 6024, kBadge = 3;
    TrialPtr Response;
    qx::Callback<void(engine::Ref<JungleItem>)> Callback;
    // The screen's clan element becomes this row's element 21.
    void SetClanElement(const engine::Ref<QXRefData>& clan);
    void Init(const TrialPtr& trial);
    void CheckState(bool grey);
    void OnFunction();

  private:
    std::vector<engine::Ref<ItemData6>> itemData6s;
};

class JunglePassItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kLevel = 1, kName = 2, kCleared = 3, kTitle = 5, kLevelFormat = 7009;
    PassPtr Response;
    std::string Title;
    qx::Callback<void(engine::Ref<JunglePassItem>)> Callback;
    void Init(const PassPtr& pass);
    void UpdateState();
    void OnFunction();
};

// An enemy general of a pass, drawn by the roster's half-length card (pooled template 100030000,
// taken once under element 7).
class JungleMonsterItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kCardMount = 7, kCardTemplate = 100030000, kProfessions = 100032;
    // The card's parts this item hides, and the card's profession sprite.
    // 40 and 50 are the fragment bar and weapon slots: a monster has neither.
    static constexpr int32_t kCardHidden[] = {10, 15, 21, 40, 50};
    static constexpr int32_t kCardProfession = 5;
    static constexpr float kCardScale = 0.8f;
    engine::Ref<QXGeneralCard> generalHalfImageItem;
    void Init(const TrialMonsterPtr& monster);

  private:
    void fill(const TrialMonsterPtr& monster);
    TrialMonsterPtr monster_;
    bool cardRequested_ = false;
};

class JungleDungoneDetailPanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t TemplateId = 6906001;
    static constexpr int32_t kFrame = 1, kCleared = 2, kOpen = 3, kCounts = 4, kTip = 5;
    static constexpr int32_t kScroll = 9, kPasses = 10, kPassTemplate = 11, kClanSprite = 12;
    static constexpr int32_t kCondition = 17, kMonsters = 20, kMonsterTemplate = 21, kAwards = 30;
    static constexpr int32_t kClan = 41, kOpenAnim = 1000, kCloseAnim = 1001, kFrameHome = 9999;
    static constexpr int32_t kCountFormat = 1005, kTipFormat = 7039, kPlayerLevel = 3;
    std::vector<engine::Ref<JunglePassItem>> passItems;
    engine::Ref<JunglePassItem> current;
    std::vector<engine::Ref<JungleMonsterItem>> monsterItems;
    std::string passItemTitle;

    // The screen's clan element becomes the panel's element 41.
    void SetClanElement(const engine::Ref<QXRefData>& clan);
    void InitParentData(const TrialPtr& trial);
    void Init(const std::vector<PassPtr>& passes);
    void ItemClick(const engine::Ref<JunglePassItem>& item);
    void UpdateData(const PassPtr& pass);
    void OnFunction(int32_t code);
    void Hide();

  protected:
    void _OnEable() override;

  private:
    engine::Ref<ResourceTemplateContrl> contrl;
    bool loading_ = false;
};

class JungleDungoneView
    : public QXSceneViewer<com::tolvo::messages::QX8_DungeonTrialsListResponse> {
  public:
    static constexpr int32_t SceneId = 97504;
    static constexpr int32_t kScroll = 1, kHidden = 2, kList = 10, kTemplate = 11, kClan = 111;
    static constexpr int32_t kPanelMount = 999;
    engine::Ref<JungleDungoneDetailPanel> detailPanel;
    int32_t extraId = 0;
    std::vector<engine::Ref<JungleItem>> jungleItems;
    engine::Ref<JungleItem> currentClick;
    void ItemClick(const engine::Ref<JungleItem>& item);
    void HandleGotoExtraEvent(int32_t id) override;

  protected:
    void _OnStart() override;
    void _OnInit() override;

  private:
    void BuildList(const std::vector<TrialPtr>& trials);
    void ChooseExtra();
    bool loadingPanel_ = false;
    bool listBuilt_ = false;
};

void RegisterTrials();

}  // namespace qx::features::campaign
