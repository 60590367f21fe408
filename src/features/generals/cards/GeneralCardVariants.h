#pragma once
// The card's layouts: the icon (formation slots, pick lists) and the half-length card (the
// roster, big cards). Each draws only what its layout shows differently; the modes turn one
// template into the looks a screen needs by replacing the hidden-part list.
#include <cstdint>
#include <string>
#include <vector>

#include "battle/presentation/results/ResultSeams.h"
#include "features/generals/cards/GeneralCard.h"
#include "framework/QXBaseBehaviour.h"
#include "thrift/Record.h"
#include "ui/toolkit/QXBounds.h"

namespace qx::features::generals {

// The hidden parts of a mode for a layout; none for a mode the layout does not define.
const std::vector<int32_t>* IconModeHiddenParts(int32_t mode);
const std::vector<int32_t>* HalfImageModeHiddenParts(int32_t mode);

class QXGeneralIconItem : public QXGeneralAbstractItem {
  public:
    static constexpr int32_t kPotential = 10, kSecondPotential = 667, kSelectFrame = 81;
    static constexpr int32_t POTENTIALINDEX = 5150000;
    static constexpr int32_t kFrameSprites = 100012;
    enum MaskType : int32_t { Rectangle = 0, Circle = 1, Custom = 2 };

    // Set in the template: the icon type a sprite portrait is drawn in.
    int32_t maskType = Rectangle;

    void SetMode(int32_t mode) override;
    void VisitFields(engine::FieldVisitor& v) override;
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
    void SetScaleValue(float scale) override;

  private:
    void setGuideId(int32_t id);
    std::string typeofName_;
    engine::Ref<QXBounds> _bounds;
    bool boundsLooked_ = false;
};

// The icon of an heir. Which extra parts every heir icon shows, and the bars of the board-game
// fight, are set once for all of them by the formation screen that fills them.
class QXGeneralChildIconItem : public QXGeneralIconItem {
  public:
    static constexpr int32_t kTroopsBar = 100, kRageBar = 101;
    // The star row's own table, laid out again once unlit points hide.
    static constexpr int32_t kStarTable = 100;
    static constexpr int32_t kNodesByFormation = 10020, kBoardGameFormation = 47;
    static constexpr int32_t kHp = 47, kMaxHp = 4, kDander = 53, kAddDander = 6;

    // `data`, when given, carries the heirs' current values (a property-list push).
    static void SetRelevantNodes(int32_t embattleType, std::shared_ptr<thrift::Record> data);
    static void ClearRelevantNodes();
    static const std::vector<int32_t>& RelevantNodes() { return s_nodes; }

    void SetStarLevel(int32_t level) override;
    void OnPoolPush() override;

  protected:
    void _OnInit() override;
    void _OnDestroy() override;

  private:
    void hideNodes();
    void fillBars();

    static std::vector<int32_t> s_nodes;
    static int32_t s_embattleType;
    static std::shared_ptr<thrift::Record> s_data;
};

// The half-length card of an heir: its star row in the heirs' own look.
class QXGeneralChildImageItem : public QXGeneralHalfImageItem {
  public:
    void SetStarLevel(int32_t level) override;
};

// The newer half-length card: label colours by quality and a defeated look instead of the
// recruitment state.
class QXGeneralNewHalfImageItem : public QXGeneralHalfImageItem,
                                  public battle::presentation::results::IQXGeneralCardState {
  public:
    static constexpr int32_t kNewQuality = 61, kNewQualitySprites = 101003;
    static constexpr int32_t kOutlineColours = 101000, kInnerColours = 101001;
    static constexpr int32_t kBottomColours = 101002, kDefeatedKey = -1;

    // 0 draws the defeated look; anything else the normal colours.
    void SetCardState(int32_t state);
    // The fight results' alive or fallen look.
    void SetCardState(bool alive) override { SetCardState(alive ? 1 : 0); }

  protected:
    void SetTrait(int32_t trait) override;
    void SetState(int32_t) override {}
};

class QXGeneralChildNewHalfImageItem : public QXGeneralNewHalfImageItem {
  public:
    void SetStarLevel(int32_t level) override;
};

// Puts a fixed general icon on its own sprite when it wakes (set in the template).
class QXGeneralIconHelper : public QXBehaviour {
  public:
    int32_t generalIcon = 0;
    int32_t isCircle = 0;
    bool isGray = false;
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
};

// Lights an heir star row: the first level mod 5 points (five at a multiple) in the current
// group's sprite, the rest in the previous group's.
void FillHeirStars(QXGeneralAbstractItem& card, int32_t level);

void RegisterCardVariants();

}  // namespace qx::features::generals
