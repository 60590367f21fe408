#pragma once
// Dialogs that celebrate a general's growth: a star upgrade, whose gained stars and attribute rows
// come in one after the other once the template calls StartAnimation, and an awakening, with old
// and new card, star rows and attribute lines side by side.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "ui/framework/AbstractDialogView.h"

namespace qx {

class GeneralUpStarTip : public AbstractDialogView {
  public:
    static constexpr int kOldCard = 1;
    static constexpr int kNewCard = 2;
    static constexpr int kOldFighting = 3;
    static constexpr int kNewFighting = 4;
    static constexpr int kDone = 5;
    static constexpr int kAttackRow = 20;
    static constexpr int kDefenseRow = 21;
    static constexpr int kHpRow = 22;
    static constexpr int kStarRow = 23;
    static constexpr int kOldStars = 50;
    static constexpr int kNewStars = 60;
    static constexpr int kRowTemplate = 11;
    static constexpr int kStarTemplate = 12;
    static constexpr int kStarRowTemplate = 13;
    static constexpr int32_t kIconCard = 100020000;
    static constexpr int32_t kAttack = 7, kDefense = 8, kHp = 5;
    static constexpr int32_t kNameSuffix = 6095;
    static constexpr int32_t kStarTitle = 6245;
    static constexpr int32_t kRise = 1019, kFall = 1020;
    static constexpr float kStep = 0.05f;
    static constexpr float kFadeTime = 0.5f;

    void _OnInit() override;
    // Called by name from the template once the dialog is up, or when its opening ends.
    void StartAnimation();
    void OnClose() override;

  protected:
    void _OnInitAfterAnim() override { StartAnimation(); }

  private:
    void NextStep(int step);
    void NextStar(int i);

    std::shared_ptr<com::tolvo::messages::QX8_GeneralAdvanceInfoResponse> oldResp, newResp;
};

class GeneralAwakenTip : public AbstractDialogView {
  public:
    static constexpr int kOldCard = 1;
    static constexpr int kNewCard = 2;
    static constexpr int kRank = 3;
    static constexpr int kRows = 20;
    static constexpr int kOldStars = 50;
    static constexpr int kNewStars = 60;
    static constexpr int kRowTemplate = 11;
    static constexpr int32_t kIconCard = 100020000;
    static constexpr int32_t kStarMap = 100046;
    static constexpr int32_t kRankNames = 100091;

    // The titles and values of an attribute map: "level" left out, "talent" last.
    struct Lines {
        std::vector<std::string> titles, values;
    };
    static Lines SplitLines(const OrderedMap<std::string, std::string>& texts);

    void _OnInit() override;
};

// A general with half-length card, portrait, name and biography; opens once card and portrait
// are both in place.
class GeneralShowView : public AbstractDialogView {
  public:
    static constexpr int kCard = 1;
    static constexpr int kPortrait = 10;
    static constexpr int kName = 11;
    static constexpr int kDesc = 12;
    static constexpr int32_t kHalfCard = 100030002;
    static constexpr int32_t kHiddenParts = 21802;
    static constexpr float kCardScale = 0.86f;

    void _OnInit() override;
    // Counts one outstanding load down.
    void OnLoaded();

  private:
    int32_t loadingSize = 0;
};

void RegisterGeneralStarTipComponents();

}  // namespace qx
