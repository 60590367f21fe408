#pragma once
// The war drum page of the lord viewer: up to three drums standing on the page, each passing
// through three looks as levels are gained, a star and an effect row per level of the ladder,
// the gold price of the next level and the upgrade button; before the drum is unlocked, the
// offer with its price.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "device/Audio.h"
#include "engine/Animator.h"
#include "engine/Physics.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_FightDrumAllResponse.h"
#include "protocol/QX8_FightDrumResponse.h"

namespace qx::features::army {

using DrumAll = com::tolvo::messages::QX8_FightDrumAllResponse;
using DrumLevel = std::shared_ptr<com::tolvo::messages::QX8_FightDrumResponse>;

// Which drums stand for a level and their looks: drums shown (1-3), the first stand's index,
// and each shown drum's look (0-2; 2 the finished one). Levels past nine keep three finished
// drums; a level below one shows none.
struct DrumLayout {
    int32_t drums = 0;
    int32_t firstStand = 0;
    std::vector<int32_t> looks;
};
DrumLayout LayoutForLevel(int32_t level);

class DrumAttrsItem final : public QXRefBehaviour {
  public:
    static constexpr int32_t kStar = 1, kName = 2, kDesc = 3;
    static constexpr int32_t kBaseHeight = 28;
    DrumLevel mData;
    bool ResetHeight = false;
    void SetData(const DrumLevel& data, int32_t level);
};

class DrumPage final : public QXRefBehaviour {
  public:
    static constexpr int32_t kLocked = 1, kOfferPrice = 2, kOfferTime = 3, kUnlocked = 4,
                             kStars = 5, kRows = 6, kModel = 7, kPrice = 16, kFirstDrum = 17,
                             kStarTemplate = 20, kRowTemplate = 21, kFirstCompanion = 22,
                             kFirstStand = 30;
    static constexpr int32_t kOfferCode = 13;
    static constexpr int32_t OfferText = 7140, DiscountOfferText = 7141, NoGoldText = 50005;
    static constexpr int32_t kGoldAttribute = 9;
    static constexpr size_t kMaxLadder = 50;
    static const char* const kLooks[3];
    static constexpr const char* kStarOff = "4070000";
    static constexpr const char* kStarOn = "4070050";

    std::shared_ptr<DrumAll> mData;
    std::vector<engine::Ref<engine::GameObject>> StarObjs, AttrsObjs;
    int32_t CurrentGold = 0;

    void SetData(const std::shared_ptr<DrumAll>& data);
    void OnClickUpgrade();
    void OnClickActive() {}
    void DrumInteractive(int32_t index);
    void RemoveStarTempObjs();
    // The level the last answer (information or upgrade) reported.
    int32_t Level() const { return level_; }

  private:
    void showModels(int32_t level);
    void walkPrice(const DrumAll& ladder, int32_t level);
    void lightStars(int32_t lit);
    int32_t level_ = 0;
};

// On a drum model: a press of the primary pointer whose ray from the camera the drum is seen
// through (its UI layer's camera, else the main camera) meets this object's own collider plays
// the drum, unless its sound still plays.
class DrumInteractiveTrigger final : public engine::Behaviour {
  public:
    static constexpr const char* InteractTrigger = "Interact";
    engine::Ref<engine::Animator> mAnim;
    engine::Ref<::device::AudioSource> mSource;
    engine::RaycastHit info;
    engine::Ray ray;

    // The animation's "Interact" and the sound; false while the sound still plays.
    static bool Play(const engine::Ref<engine::Animator>& anim,
                     const engine::Ref<::device::AudioSource>& source);

  protected:
    void Awake() override;
    void Update() override;
};

void RegisterDrumPage();

}  // namespace qx::features::army
