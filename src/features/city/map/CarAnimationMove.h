#pragma once
// A caravan on the city map: it plays its run along one trade path as a ready-made clip of its
// animator (named by the region's prefix and the path), keeps its bubble and first-visit tip
// floating above it, keeps the stacking order of every caravan bubble on the map, and reports
// the arrival to the screen, which turns it around or takes it away.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Animator.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "features/city/map/DungeonCityCtrl.h"
#include "widgets/Panel.h"

namespace qx::features::city {

class CarAnimationMove : public engine::Behaviour {
  public:
    using BubbleList = std::shared_ptr<std::vector<engine::Ref<widgets::Panel>>>;
    using BubbleDestroy = std::function<void(const engine::Ref<widgets::Panel>&)>;
    // The names of the children that float beside the caravan.
    static constexpr const char* kBubbleChild = "20001";
    static constexpr const char* kTipChild = "20002";
    static constexpr float kTipDelay = 10.0f, kTipFade = 1.5f;

    // The caravan's run as the screen's caravan tables hold it.
    struct RunTimeHorsePath {
        int32_t BindUserId = 0;
        int32_t UserId = 0;
        int32_t StartCity = 0;
        int32_t EndCity = 0;
        std::string PathName;
        bool WaitDelete = false;
        std::string CurrentAnimationName;
        float CurrentAnimationDuration = 0;
        float AnimationDuration = 0;
        engine::Ref<engine::GameObject> Template;
        engine::Ref<engine::Animator> Ani;
        engine::Ref<engine::GameObject> Tanhao;
        engine::Ref<engine::GameObject> FirstTimeTip;
        engine::Ref<CarAnimationMove> CarEntity;

        // A non-zero id also goes to the caravan's guide notifier, so the tutorial can point at it.
        void SetGuid(int32_t id);
        int32_t Guid() const { return guid_; }
        // Destroys the tip, the bubble (telling `bubbleDestroy` its panel first) and the caravan.
        void DestorySelf(float delay, const BubbleDestroy& bubbleDestroy = {});
        // Resumes the current clip where it stood (the animator restarts on re-activation).
        void AwakeAnimator();

      private:
        int32_t guid_ = 0;
    };
    using HorsePtr = std::shared_ptr<RunTimeHorsePath>;

    // Region -> clip-name prefix. A region without a row has no clips: its caravans stand.
    static const std::map<int32_t, std::string>& PathMapping();

    int32_t DungeonId = 0;
    float hourseIconOffset = 0.2f;
    std::function<void(const HorsePtr&)> OnArrive;

    const HorsePtr& runTimeHorse() const { return runTimeHorse_; }
    bool Moving() const { return moving_; }
    const BubbleList& Bubbles() const { return bubbles_; }

    void Init(const DungeonCityCtrl::TradePath& path);
    // The first start: the bubble and the tip move beside the caravan, then the run starts.
    void TriggerMove(bool isTheFirstTime, BubbleList bubbles);
    // A run along the path the record names now.
    void TriggerMove();
    void OnEndMove();

    // Drops `panel` from `bubbles` and numbers the rest 1, 2, 3 ... by their order.
    static void RemoveBubble(const BubbleList& bubbles, const engine::Ref<widgets::Panel>& panel);

  protected:
    void Update() override;

  private:
    engine::Ref<engine::GameObject> Detach(const char* childName);

    HorsePtr runTimeHorse_;
    BubbleList bubbles_;
    bool moving_ = false;
};

void RegisterCaravans();

}  // namespace qx::features::city
