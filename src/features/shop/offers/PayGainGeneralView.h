#pragma once
// The recharge gift general screen, in two uses of one template: the offer the server pushes
// (generals on offer as 2D figures with their names, a countdown and the offer's goto), and the
// choice a lost stage fight opens without a record (pick a general to borrow for that stage).
#include <cstdint>
#include <map>
#include <set>

#include "battle/presentation/results/ResultSeams.h"
#include "engine/Math.h"
#include "protocol/QX8_RechargeGiveGeneralsResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class QXRefData;
}

namespace qx::features::shop {

class PayGainGeneralView
    : public QXSceneViewer<com::tolvo::messages::QX8_RechargeGiveGeneralsResponse>,
      public battle::presentation::results::IPayGainGeneralView {
  public:
    static constexpr int32_t SceneId = 69083;
    enum Element : int32_t {
        kChoicePart = 1,
        kOfferPart = 2,
        kOfferPart2 = 11,
        kChoicePart2 = 12,
        kConfirm = 99,
        kTitle = 200,
        kCountdown = 201,
        kFigureBase = 250,
        kNameBase = 300,
    };
    // A choice's own elements.
    enum ChoiceElement : int32_t {
        kChoiceFigure = 1,
        kChoiceName = 2,
        kChoiceText = 3,
        kUnselected = 4,
        kSelected = 5,
        kChoiceText2 = 6,
        kChoiceTexture = 7,
        kChoiceKey = 50,
    };
    static constexpr int32_t kFigures = 10008, kNames = 10006, kTexts = 10007, kTexts2 = 10023;
    static constexpr int32_t kConfirmCode = 1, kGotoCode = 2;
    static constexpr int8_t kBorrow = 18;
    static constexpr int32_t kNoticeId = 100307, kMainAnimation = 2002;
    static constexpr int32_t kLoadPriority = 50, kFigureOrder = 5;
    static constexpr float kScaleSeconds = 0.15f;
    static constexpr const char* kTick = "TickTime";

    int32_t ExtraData = 0;
    int32_t _time = 0;
    engine::Vector3 _size = {0.8f, 0.8f, 0.8f};
    int32_t _selectGeneral = 0;
    std::map<int32_t, engine::Ref<engine::GameObject>> skeletons;

    void SetExtraData(int32_t extraData) override { ExtraData = extraData; }
    void SetNoneRecord() override { SetQXThriftData(nullptr); }
    void OnFunction(int32_t code);
    void TickTime();

  protected:
    void _OnAwake() override;
    void _OnInit() override;
    void _OnDestroy() override;

  private:
    // The screen's choices: its child element tables, by element id.
    std::map<int32_t, engine::Ref<QXRefData>> choices();
    void drawChoice(QXRefData& item, bool selected);
    std::set<int32_t> loadingFigures_;
    // The offer figures on show, by mount: a new record replaces them.
    std::map<int32_t, engine::Ref<engine::GameObject>> offerFigures_;
    int32_t offerLoads_ = 0;
};

void RegisterPayGainGeneral();

}  // namespace qx::features::shop
