/*
 * Declares the two screens' views and the items they are made of, with the element ids each looks
 * up. A view keeps its items between calls, so a later Init refills them. Player records are
 * shared pointers, which lets a support update change the entry a side already holds. A support
 * press leaves as a game event, while the pick press goes to OnClickButton.
 */
#pragma once
// Two small screens the kings' fight and the contest finals open and fill: a match's two players
// side by side (screen 6907809), with their generals, support counts and support buttons, and the
// awards of the stages (6907807).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "features/tournament/kingsfight/BattleKingPanels.h"
#include "framework/QXBaseBehaviour.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXSceneViewer.h"

namespace com::tolvo::messages {
class AdvanceAward;
}

namespace qx {
class ConsumableTemplateContrl;
}

namespace qx::features::tournament {

using AdvanceAwards =
    std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::AdvanceAward>>>;

// One side of a match.
class BattleKingVsItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kSupport = 1, kPortrait = 2, kGenerals = 3, kPower = 4,
                             kSupportCount = 5, kAwards = 6, kWinner = 7, kSupported = 8;
    // Inside the portrait.
    static constexpr int32_t kOffice = 3, kHalfImage = 11;
    static constexpr int32_t kSupportText = 7056, kPowerText = 7057;
    static constexpr int32_t kIconTemplate = 100020000;
    static constexpr float kIconScale = 0.75f;

    // Shared with the list it came from, so writing to it changes that entry as well.
    KingsPlayer Response;
    engine::Ref<ConsumableTemplateContrl> ctrl;
    std::vector<engine::Ref<QXGeneralCard>> items;

    void Init(const KingsPlayer& entry);
    void UpDateData();
    void OnFunction();

  private:
    void BuildAwards();
    // True from the moment the award list is requested; it keeps a second Init from requesting
    // another.
    bool ctrlLoading_ = false;
};

class BattleKingVsDetailView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 6907809;
    static constexpr int32_t kDecided = 1, kLeft = 2, kRight = 3, kLeftTemplate = 10,
                             kRightTemplate = 11;
    static constexpr int32_t kCompareScreen = 69082;
    // The codes OnFunction tells its two buttons apart by.
    static constexpr int32_t kPickCode = 100, kCompareCode = 101;

    // Empty until the first Init that has players; the left side is added before the right.
    std::vector<engine::Ref<BattleKingVsItem>> vsItems;
    // Receives the match id on kPickCode; while it is empty the press does nothing.
    std::function<void(int32_t)> OnClickButton;

    void Init(const KingsPlayers& players);
    void UpdateData(const KingsPlayer& update);
    void OnFunction(int32_t code);
};

// A stage's awards.
class BattleKingAwardRow : public QXRefBehaviour {
  public:
    void Init(const std::shared_ptr<com::tolvo::messages::AdvanceAward>& award);

  private:
    void BuildAwards();
    // Held because the grid may arrive after Init has returned.
    std::shared_ptr<com::tolvo::messages::AdvanceAward> award_;
    engine::Ref<ResourceTemplateContrl> grid_;
    bool gridLoading_ = false;
};

class BattleKingDetailView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 6907807;
    static constexpr int32_t kText = 1, kRows = 2, kRowTemplate = 3;
    // In a row.
    static constexpr int32_t kName = 1, kContent = 2, kAwards = 3;
    static constexpr float kAwardScale = 0.5f;

    void Init(const AdvanceAwards& awards, const std::string& content);

  private:
    std::vector<engine::Ref<BattleKingAwardRow>> rows_;
};

void RegisterBattleKingDetails();

}  // namespace qx::features::tournament
