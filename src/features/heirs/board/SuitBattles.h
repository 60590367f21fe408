/*
 * Declares a screen whose layers are joined by callbacks: the view holds the map items and one
 * panel, and the panel holds the battle items. Data goes down through Init and UpdateData, while
 * taps come up through the function members that the parent sets. The records are shared pointers,
 * so all layers see the same battle state.
 */
#pragma once
// The heirs' suit battles (97316): maps of battles fought for suit pieces. A map opens its
// battle panel, which selects a battle (the first open one without stars by default) and fights
// it through the generals' formation panel or sends the second action directly. Stars gained
// while the panel is up play their animation once the battle item is enabled again.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "features/heirs/board/BoardRules.h"
#include "protocol/ChildrenSuitMap.h"
#include "protocol/QX8_ChildrenSuitBattleResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
// Named here only as the target of a Ref, so the header needs no full definition.
class ResourceTemplateContrl;
}

namespace qx::features::heirs {

using SuitMapRecord = std::shared_ptr<bmsg::ChildrenSuitMap>;
using SuitBattleRecord = std::shared_ptr<bmsg::ChildrenSuitBattle>;

class ChildEquipsDropTypeItem : public QXRefBehaviour {
  public:
    // Element ids count within the item's own table, which is why the classes below use the same
    // small numbers for other things.
    static constexpr int32_t kName = 1, kStars = 2, kIcon = 3, kButton = 4;
    static constexpr int32_t kStarsText = 6281;

    SuitMapRecord Resp;
    std::function<void(engine::Ref<ChildEquipsDropTypeItem>)> OnClickItem;

    void Init(const SuitMapRecord& map);
    void FillData();
    void UpdateData(const bmsg::ChildrenSuitMap& fresh);
    void SetGuildId(int32_t id);
    void OnFunction(int32_t code);
};

class ChildEquipsDropItem : public QXRefBehaviour {
  public:
    // kStar1 is the first of three consecutive ids, 51 to 53. kStarAnimBase is added to the star
    // count, so 2 stars give animation 102.
    static constexpr int32_t kFrame = 1, kOpenLook = 2, kLockedLook = 3, kSelectedFrame = 4,
                             kStar1 = 51, kStarAnimBase = 100;

    SuitBattleRecord Resp;
    std::function<void(engine::Ref<ChildEquipsDropItem>)> OnSelectItem;
    // Stars already shown to the player; a differing count on update queues an animation.
    int32_t _initStarNum = 0;
    // The animation waiting for the next enable, empty when there is none.
    std::optional<int32_t> _animNode;

    void Init(const SuitBattleRecord& battle);
    void Draw(bool isUpdate);
    void SetSelected(bool selected);
    void OnFunction(int32_t code);

  protected:
    void _OnEable() override;

  private:
    void playPending();
    bool selected_ = false;
};

class ChildEquipsDropPanel : public QXRefBehaviour {
  public:
    // The kMap ids mirror the map item's name, stars and icon; kSlider travels between the map's
    // place and kRest.
    static constexpr int32_t kList = 1, kTemplate = 2, kAwards = 3, kDesc = 4, kAction = 5,
                             kFullAction = 6, kClip = 7, kFullStars = 50, kMapName = 100,
                             kMapStars = 101, kMapIcon = 102, kSlider = 222, kRest = 223,
                             kOpenedGroup = 1000, kClosingGroup = 1001;
    static constexpr int32_t kFightCode = 1, kSweepCode = 2;
    static constexpr int32_t kSuitFightType = 46;

    std::function<void()> OnBackAction;
    std::vector<engine::Ref<ChildEquipsDropItem>> childEquipsDropItems;
    engine::Ref<ChildEquipsDropItem> _currentSelect;
    // The map item behind the panel. Requests take their map id from its record, so it must stay
    // set while the panel is open.
    engine::Ref<ChildEquipsDropTypeItem> _currentLevel;
    engine::Ref<ResourceTemplateContrl> _resourceTemplateContrl;
    // True while the award grid is loading; it keeps a quick second selection from loading
    // another.
    bool _loading = false;

    void Init(const engine::Ref<ChildEquipsDropTypeItem>& mapItem);
    void UpdateData();
    void Select(const engine::Ref<ChildEquipsDropItem>& item);
    void SelectDefault();
    void OnBack();
    void OnFunction(int32_t code);

  private:
    void copyMap();
    void setActions();
    void buildAwards();
    int32_t fullStars();
};

class ChildEquipsDropView : public QXSceneViewer<bmsg::QX8_ChildrenSuitBattleResponse> {
  public:
    static constexpr int32_t SceneId = 97316;
    static constexpr int16_t kAnswerType = 586;
    static constexpr int32_t kTimes = 1, kMaps = 2, kMapTemplate = 3, kScroll = 4, kPanel = 500,
                             kPanelOpens = 2000, kPanelCloses = 2001;
    // kGuideBase is the first map's function id, and later maps count up from it.
    static constexpr int32_t kTimesCode = 1, kGuideBase = 6091601;
    static constexpr float kCentreDelay = 0.1f, kOpenDelay = 0.2f, kSlide = 0.2f;

    std::vector<engine::Ref<ChildEquipsDropTypeItem>> childEquipsDropTypeItems;
    engine::Ref<ChildEquipsDropTypeItem> _current;
    engine::Ref<ChildEquipsDropPanel> panel;

    void TypeItemClick(const engine::Ref<ChildEquipsDropTypeItem>& item);
    void ClosePanel();
    void OnFunction(int32_t code);

  protected:
    void _OnAwake() override;
    void _OnInit() override;

  private:
    void openPanel();
    // The wait now running between a tap and the panel's opening; the second wait replaces the
    // first here.
    rx::DisposablePtr opening_;
};

void RegisterSuitBattles();

}  // namespace qx::features::heirs
