#pragma once
// The board's card draw (69027): a row of prize cards scrolls and recycles; paying the cost
// covers and shuffles them at speed, the player picks one, the server reveals its prize; a
// second step rolls a drawn number up digit by digit. One draw step (242 kind 8) waits at a time.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "features/heirs/board/BoardRules.h"
#include "protocol/QX8_MilitaryFlagResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ItemData6;
class ConsumableTemplateContrl;
}  // namespace qx

namespace qx::features::heirs {

using DrawCard = std::shared_ptr<bmsg::DrawResourceResponse>;

class ChildChessGameLotteryDrawItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kFace = 1, kCellMount = 2, kCount = 3, kCoverGroup = 200,
                             kOpenGroup = 201;
    static constexpr float kCellScale = 0.78f;

    DrawCard Resp;
    engine::Ref<ItemData6> _item;
    std::function<void(engine::Ref<ChildChessGameLotteryDrawItem>)> OnClickItem;

    void Init(const DrawCard& card, bool isUpdate);
    void SetStep(int32_t drawType);
    void PlayAnimationCover();
    void PlayAnimationOpen();
    void ActiveCollider(bool on);
    void ActiveDragScroll(bool on);
    bool ColliderOn() const;
    void OnFunction(int32_t code);

  private:
    bool loading_ = false;
};

class ChildChessGameLotteryDrawView : public QXSceneViewer<bmsg::QX8_MilitaryFlagResponse> {
  public:
    static constexpr int32_t SceneId = 69027;
    static constexpr int32_t kRow = 1, kCardTemplate = 2, kPrizePanel = 20, kCostMount = 49,
                             kWaitStep = 50, kPickStep = 51, kNumberStep = 52, kLastStep = 53,
                             kHundreds = 81, kTens = 82, kUnits = 83, kPrizeCell = 150,
                             kPrizeCount = 151, kPrizeName = 152;
    static constexpr int32_t kShuffleCode = 101, kNumberCode = 102, kLastCode = 103;
    static constexpr int32_t kNoCostText = 6289, kCostLoadPriority = 50;
    static constexpr float kStartDelay = 0.3f, kShuffleSpeed = 600.f, kDigitWait = 0.1f,
                           kPrizeScale = 0.8f;
    // A draw step whose answer never comes (refusals are warnings, not board answers).
    static constexpr float kStepTimeOut = 5.f;

    std::vector<engine::Ref<ChildChessGameLotteryDrawItem>> chessGameLotteryDrawItems;
    DrawCards _localDatas;
    std::array<int, 3> _nums{};
    bool costSatisfied = false;
    engine::Ref<ChildChessGameLotteryDrawItem> _currentSelect;
    bool _sendRequest = false;
    engine::Ref<ItemData6> _item;
    bool _isMoveItem = false;
    engine::Vector3 _endPos;
    float _speed = 40.f;
    float _endDis = 8.f;
    int32_t _count = 0;
    bool _isTap = false;
    int32_t _addCount = 2;
    engine::Ref<ConsumableTemplateContrl> _consumableTemplate;
    bool _isLoading = false;

    void OnFunction(int32_t code);
    // One frame of the row's movement.
    void Move(float t);
    void Pick(const engine::Ref<ChildChessGameLotteryDrawItem>& card);
    bool Rolling() const { return roll_.label >= 0; }

  protected:
    void _OnStart() override;
    void _OnInit() override;

  private:
    struct Roll {
        int label = -1;  // 0..2 while rolling
        int frame = 0;   // spinning frames done
        int shown = -1;  // counted-up figure
        float wait = 0;
    };
    void applyLayout(int32_t drawType);
    void showPrize(const DrawCard& card);
    void buildCost(const bmsg::MilitaryFlagDrawInfo& info);
    void shuffle();
    void writeNumber(int32_t num);
    void rollNumber(int32_t num);
    void rollStep(float t);
    void send();
    void release(const char* why);
    float cellWidth();
    void eachCard(const std::function<void(ChildChessGameLotteryDrawItem&)>& f);

    Roll roll_;
    rx::DisposablePtr update_, stepGuard_;
    bool prizeLoading_ = false;
    DrawCard prize_;
};

void RegisterLotteryDraw();

}  // namespace qx::features::heirs
