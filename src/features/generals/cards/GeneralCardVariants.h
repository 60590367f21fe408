#pragma once
// The card's layouts: the icon (formation slots, pick lists) and the half-length card (the
// roster, big cards). Each draws only what its layout shows differently; the modes turn one
// template into the looks a screen needs by replacing the hidden-part list.
#include <cstdint>
#include <string>
#include <vector>

#include "features/generals/cards/GeneralCard.h"

namespace qx::features::generals {

// The hidden parts of a mode for a layout; none for a mode the layout does not define.
const std::vector<int32_t>* IconModeHiddenParts(int32_t mode);
const std::vector<int32_t>* HalfImageModeHiddenParts(int32_t mode);

class QXGeneralIconItem : public QXGeneralAbstractItem {
  public:
    static constexpr int32_t kPotential = 10, kSecondPotential = 667, kSelectFrame = 81;
    static constexpr int32_t POTENTIALINDEX = 5150000;
    static constexpr int32_t kFrameSprites = 100012;

    void SetMode(int32_t mode) override;
    void Select();
    void UnSelect();
    bool IsSelect = false;
    int32_t SiteIndex = -1;
    void OnPoolPush() override;

  protected:
    void SetIcon(int32_t icon) override;
    void SetTrait(int32_t trait) override;
    void SetPotential(int32_t potential) override;
    void SetState(int32_t state) override;
};

class QXGeneralHalfImageItem : public QXGeneralAbstractItem {
  public:
    static constexpr int32_t kBackdrop = 14, kClan = 15, kQuality = 16, kTypeName = 34;
    static constexpr int32_t kSecondPortrait = 666, kFightMark = 777;
    static constexpr int32_t kBigBackdrops = 100038, kQualitySprites = 100039;
    static constexpr int32_t kClanSprites = 100080, kQualityColours = 100014;
    // The tutorial points at a general's card by this guide id plus the general id.
    static constexpr int32_t kGuideBase = 200000;
    // The portrait of the general's tank.
    static constexpr int32_t kTankIndex = 100000;

    // Set in the template: the large presentation card.
    bool IsBigCard = false;

    void SetMode(int32_t mode) override;
    void SetTypeofName(const std::string& text);
    const std::string& TypeofName() const { return typeofName_; }
    void OnPoolPush() override;
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnInit() override;
    void SetGeneralIdValue(int32_t id) override;
    void SetIcon(int32_t icon) override;
    void SetTrait(int32_t trait) override;
    void SetPotential(int32_t potential) override;
    void SetFightOp(int64_t value) override;
    void SetClan(int32_t clan) override;
    void SetState(int32_t state) override;

  private:
    void setGuideId(int32_t id);
    std::string typeofName_;
};

void RegisterCardVariants();

}  // namespace qx::features::generals
