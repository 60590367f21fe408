#pragma once
// Dialogs that present a general met during a city-dungeon visit: the captive form (the talk text
// with the general's name picked out) and the visit form, whose full-screen tap areas come in
// while its animation plays.
#include <cstdint>
#include <string>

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

void RegisterGeneralTipComponents();

}  // namespace qx
