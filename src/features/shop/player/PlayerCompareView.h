#pragma once
// The strength comparison of the player (left) against another player (right): the lords, two
// generals or two children picked on each side, then the server's rows of measures flying in one
// by one, each opening a panel of both sides' detail lines. The manager builds the pair of
// players for the profile's compare button.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/BusinessCenterLoaderManager.h"
#include "battle/presentation/results/ResultSeams.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/CompareGeneralMsg.h"
#include "protocol/CompareMsg.h"
#include "protocol/QX8_CompareResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::shop {

using CompareSeam = battle::presentation::results::PlayerCompareManager;
using CompareDict = battle::presentation::results::IPlayerCompareView::CompareDict;
using CompareGeneralPtr = std::shared_ptr<com::tolvo::messages::CompareGeneralMsg>;
using CompareMsgPtr = std::shared_ptr<com::tolvo::messages::CompareMsg>;

// Answers game event 6908201 (the other player's user id, name and portrait) with the pair of
// the own account and that player as the output's first value.
class PlayerCompareManager final : public IPlayerCompareManager {
  public:
    void Start() override;
    void Destroy() override;
    const CompareDict& Dict() const { return compareDict; }

  private:
    OutPtr OnCompareInit(const InputPtr& input);

    CompareDict compareDict;
    GameEventHandler handler_;
    bool registered_ = false;
    std::shared_ptr<int> token_ = std::make_shared<int>(0);
};

class PlayerCompareButton : public QXRefBehaviour {
  public:
    enum class CompareButtonType : int32_t { Character = 0, General = 1, Child = 2 };
    enum class CompareButtonDir : int32_t { None = 0, Left = 1, Right = 2 };
    enum Element : int32_t {
        kFlip = 1,
        kSelected = 2,
        kPotential = 3,
        kPotentialSprites = 4,
        kPortrait = 5,
        kName = 10,
        kNameBack = 11,
        kStars = 100,
        kFirstStar = 101,
        kLastStar = 105,
    };
    static constexpr int32_t kStarMap = 100046;

    CompareGeneralPtr Response;
    CompareButtonType ButtonType = CompareButtonType::General;
    std::function<void(PlayerCompareButton&)> CallBack;

    void Init(CompareButtonType type, const CompareGeneralPtr& message, CompareButtonDir dir);
    void SetDir(CompareButtonDir dir);
    void Select(bool on);
    bool Selected();
    void OnClick();

  protected:
    void _OnAwake() override;

  private:
    float rightNameX_ = 0, rightSelectedX_ = 0;
};

class PlayerCompareDetailItem : public QXRefBehaviour {
  public:
    enum Element : int32_t { kSlider = 1, kSelf = 2, kTarget = 3, kName = 4, kArrow = 5 };
    static constexpr const char* kAheadTag = "[AECCCCFF]";
    static constexpr const char* kBehindTag = "[FF7070FF]";
    static constexpr float kSliderSeconds = 0.6f;

    CompareMsgPtr Response;
    std::function<void(PlayerCompareDetailItem&)> CallBack;

    void Init(const CompareMsgPtr& message);
    // -90 closed, 90 open.
    void TurnArrow(bool open);
    void OnClick();
};

class PlayerCompareDetailDataPanel : public QXRefBehaviour {
  public:
    enum Element : int32_t { kLines = 1, kLineTemplate = 2 };
    enum LineElement : int32_t { kLineText = 1, kStripe = 2 };

    // (text, stripe shown) per line, in the order shown.
    std::vector<std::pair<std::string, bool>> lines;

    void FillData(const com::tolvo::messages::CompareMsg& message);
};

class PlayerCompareView : public QXSceneViewer<com::tolvo::messages::QX8_CompareResponse>,
                          public battle::presentation::results::IPlayerCompareView {
  public:
    static constexpr int32_t SceneId = 69082;
    enum Element : int32_t {
        kSelfList = 1,
        kTargetList = 2,
        kRows = 3,
        kScroll = 4,
        kLordTemplate = 10,
        kButtonTemplate = 11,
        kRowTemplate = 20,
        kPanelTemplate = 21,
        kSelfPortrait = 100,
        kSelfName = 101,
        kTargetPortrait = 102,
        kTargetName = 103,
        kGeneralsTab = 300,
        kChildrenTab = 301,
    };
    static constexpr int8_t kButtons = 0, kPair = 1;
    static constexpr float kRowX = 379, kFirstRowY = -45, kRowStep = 91;
    static constexpr float kClearDelay = 0.1f, kFlySeconds = 0.1f;
    static constexpr size_t kRowsInView = 6;

    std::vector<engine::Ref<PlayerCompareButton>> mineButtons, otherButtons;
    engine::Ref<PlayerCompareButton> characterButton;
    engine::Ref<PlayerCompareButton> leftClick, rightClick;
    int32_t _userId = 0, _targetUserId = 0;
    int8_t CompareGeneralType = 0;
    std::vector<engine::Ref<PlayerCompareDetailItem>> detailItems;
    std::map<PlayerCompareDetailItem*, engine::Ref<PlayerCompareDetailDataPanel>> detailPanelDict;
    engine::Vector3 startPos;
    size_t i = 0;

    // IPlayerCompareView
    void SetCompareGeneralType(int8_t generalType) override { CompareGeneralType = generalType; }
    void Init(const CompareDict& compareDict) override;

    void OnFunction(int32_t code);
    void OnCharacterClick(PlayerCompareButton& button);
    void OnSideClick(PlayerCompareButton& button);
    void OnRowClick(PlayerCompareDetailItem& row);
    // The rows still flying in (none once the last has landed).
    bool Flying() const { return flying_; }

  protected:
    void _OnAwake() override;
    void _OnInit() override;
    void _OnDestroy() override;

  private:
    void ClearSelections();
    void ClearButtons(std::vector<engine::Ref<PlayerCompareButton>>& list);
    void FillButtons(int32_t listId, const std::shared_ptr<std::vector<CompareGeneralPtr>>& list,
                     std::vector<engine::Ref<PlayerCompareButton>>& into, bool left);
    void RebuildRows(const std::shared_ptr<std::vector<CompareMsgPtr>>& list);
    void PlaceRows();
    void FlyRow(uint64_t generation);
    void ClosePanels();
    void Send(int8_t reqType, int32_t selfGeneral, int32_t targetGeneral);

    std::shared_ptr<std::vector<CompareMsgPtr>> pendingRows_;
    // A new answer's rows replace the chain of an older one still in flight.
    uint64_t generation_ = 0;
    bool flying_ = false;
};

void RegisterPlayerCompare();

}  // namespace qx::features::shop
