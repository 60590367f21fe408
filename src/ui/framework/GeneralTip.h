#pragma once
// Dialogs that present a general: met during a city-dungeon visit, the captive form (the talk text
// with the general's name picked out) and the visit form, whose full-screen tap areas come in
// while its animation plays; and the recruited general.
#include <cstdint>
#include <memory>
#include <string>

#include "protocol/QX8_GeneralResponse.h"
#include "ui/framework/AbstractDialogView.h"

namespace qx {

// Parts shared by both forms.
struct GeneralTipText {
    // The part between the first and the last '%'; empty with fewer than two marks.
    static std::string NamedPart(const std::string& talk);
    static std::string WithoutMarks(const std::string& talk);
    // extra[1]: the visit number, a signed byte (a 32-bit number is taken too).
    static int32_t VisitNumber(const QXDialogItemPtr& item);
    static std::string Talk(const QXDialogItemPtr& item);
    // Guide condition 30 once the player has seen the general.
    static void ReportSeen();
};

class CaptiveGeneralTip : public AbstractDialogView {
  public:
    static constexpr int kVisit = 2;
    static constexpr int kTalk = 3;
    static constexpr int kPortrait = 4;
    static constexpr int kName = 6;
    static constexpr int kPortrait2 = 7;
    static constexpr int kNamedPart = 8;
    static constexpr int kShow = 1000;
    static constexpr int32_t kGeneralNames = 100059;
    static constexpr int32_t kVisitFormat = 7027;

    void _OnInit() override;
    void OnClose() override;
};

class VisitGeneralTip : public AbstractDialogView {
  public:
    static constexpr int kTitle = 1;
    static constexpr int kName = 2;
    static constexpr int kTalk = 3;
    static constexpr int kPortrait = 4;
    static constexpr int kLateTapArea = 5;
    static constexpr int kEarlyTapArea = 6;
    static constexpr int kTrait = 8;
    static constexpr int kIcon = 9;
    static constexpr int kShow = 1000;
    static constexpr int32_t kTitleFormat = 20602;
    static constexpr int32_t kTraitImages = 100038;
    static constexpr float kTapAreaDelay = 1.2f;
    static constexpr float kTapWidth = 1280, kTapHeight = 800;
    // Lets the template's animation go on past its wait step.
    static constexpr int32_t kGoOnSignal = 1;

    void _OnInit() override;
    void OnFunction();
    // The close button.
    void Onclose();

  private:
    bool showEnded_ = false;
};

// A recruited general: which parts it fills depends on the template it is shown in.
class RecruitGeneralTip : public AbstractDialogView {
  public:
    static constexpr int32_t kTavern = 79989;
    static constexpr int32_t kLowPotential = 79997;
    static constexpr int32_t kMidPotential = 79999;
    static constexpr int32_t kHighPotential = 80000;
    static constexpr int32_t kFromDetail = 80002;

    static constexpr int kShow = 3;
    static constexpr int kPortrait = 4;
    static constexpr int kCategory = 5;
    static constexpr int kStarTable = 7;
    static constexpr int kAttribute = 8;
    static constexpr int kHalfImage = 9;
    static constexpr int kPotential = 10;
    static constexpr int kTankImage = 11;
    static constexpr int kTitle = 12;
    static constexpr int kPortrait2 = 13;
    static constexpr int kMedal = 14;
    static constexpr int kGiftRow = 100;
    static constexpr int kGiftTrigger = 101;
    static constexpr int kGrid = 201;
    static constexpr int kHiddenRow = 202;
    static constexpr int kGiftRow2 = 203;
    static constexpr int kGiftRow3 = 204;
    static constexpr int kFirstStar = 50;

    static constexpr int32_t kCategorySprites = 100021;
    static constexpr int32_t kCategoryNames = 100054;
    static constexpr int32_t kGeneralNames = 100059;
    static constexpr int32_t kStarMap = 100046;
    static constexpr int32_t kLevelFormat = 7017;
    static constexpr int32_t kNoMedal = 6208;
    static constexpr int32_t kMedalFormat = 6197;
    static constexpr int32_t kPotentialSprites = 5150000;
    static constexpr int32_t kTankIndex = 100000;
    static constexpr int16_t kAttributeText = 54;
    static constexpr int32_t kRecruitCondition = 40;
    static constexpr int32_t kGiftPotential = 10;

    void _OnInit() override;
    // 1 recruit, 2 close without the gift, 3 share.
    void OnFunction(int code);
    void OnClose() override;

  private:
    void FillCommon(IQXRefData& t);
    void FillStars(IQXRefData& t);

    bool _isShowGift = true;
    std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse> gData;
};

void RegisterGeneralTipComponents();

}  // namespace qx
