#pragma once
// The star (advance) page: the general's card now and after the next star, the four values that
// change, the advance item held against the need and the button that asks for the star. Also
// the small five-position star row other cards place.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "framework/ResponseWrapper.h"
#include "network/GameEventManager.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_GeneralAdvanceAllResponse.h"
#include "protocol/QX8_GeneralAdvanceInfoResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "state/bag/IPackageUpdateListener.h"
#include "state/bag/PlayerBagMgr.h"
#include "ui/framework/GeneralStateService.h"

namespace qx {
class ConsumableTemplateContrl;
}  // namespace qx

namespace qx::features::generals {

class QXGeneralIconItem;

namespace stars {
// The entry of the tier list (constant 100020: unlit and lit star of tiers 1 to 3) for position
// 1 to 5 of a row showing `level`: a level lights that many positions of its tier.
int32_t SpriteIndex(int32_t level, int32_t position);
}  // namespace stars

// Five positions (elements 1 to 5) showing a star level in three tiers of five.
class GeneralStarView : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 16000213;
    static constexpr int32_t kTierSprites = 100020, kPositions = 5;
    void SetStarLevel(int32_t level);
    int32_t StarLevel() const { return level_; }

  private:
    int32_t level_ = 0;
};

class QXGeneralUpgradeStarPageComp
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_GeneralAdvanceAllResponse>,
      public IGeneralPage,
      public IPackageUpdateListener<BagRecord> {
  public:
    using Advance = com::tolvo::messages::QX8_GeneralAdvanceInfoResponse;
    using AdvancePtr = std::shared_ptr<Advance>;
    static constexpr int32_t TemplateId = 16000208;
    static constexpr int32_t kCurrent = 1, kNext = 2, kCanGroup = 3, kCanGroup2 = 9, kTopGroup = 10,
                             kButton = 11, kSlider = 4, kCount = 5, kFindButton = 12;
    static constexpr int32_t kAttackNow = 101, kDefenceNow = 102, kHpNow = 103, kFightNow = 104;
    static constexpr int32_t kAttackNext = 201, kDefenceNext = 202, kHpNext = 203, kFightNext = 204;
    static constexpr int32_t kCost = 300, kShow = 500;
    static constexpr int32_t kIconTemplate = 100020000, kCountFormat = 1005;
    static constexpr int16_t kAnswer = 313, kWarning = 27;
    static constexpr int8_t kAsk = 1;
    static constexpr float kIconScale = 1.2f, kAnswerSeconds = 10.f;
    static constexpr int32_t kPotentialAttribute = 7;

    engine::Ref<QXGeneralIconItem> currentIcon, nextIcon;
    int32_t cacheStarLevel = -1;
    GeneralRecordPtr General;
    AdvancePtr OldResponse;
    engine::Ref<ConsumableTemplateContrl> contrl;

    int32_t GeneralId() const { return _generalId; }
    void SetGeneralId(int32_t id);

    // IGeneralPage
    void SetGeneral(const GeneralRecordPtr& general) override;
    void OnForceground() override {}
    void OnBackground() override {}

    void InitData();
    void SetData(const AdvancePtr& resp);
    void OnFunction(int32_t keyCode);
    void updateItemNum();
    void FillData();
    // Held of the advance item, its substitutes included, and the need (0 without a cost).
    int64_t Have() const { return have_; }
    int32_t Need() const { return need_; }
    bool AwaitingStar() const { return awaiting_; }

    using IPackageUpdateListener::UpdatePackageNum;
    void UpdatePackageNum(int32_t itemNum, int32_t itemId, const BagRecord& item) override;
    // The answers bound to the page, and refusals while a star request is out.
    void OnParseResponse(const ResponseWrapper& rw) override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void makeIcon(engine::Ref<QXGeneralIconItem>& icon, int32_t mount, bool listen);
    void countItems(bool rebuild);
    void listen(int32_t itemId);
    void stopListening();
    void await(bool on);
    void release();
    const AdvancePtr& advance() const;

    int32_t _generalId = 0;
    int32_t listening_ = 0;
    int64_t have_ = 0;
    int32_t need_ = 0;
    bool currentLoading_ = false, nextLoading_ = false;
    bool awaiting_ = false;
    uint64_t request_ = 0;
    std::shared_ptr<GameEventHandler> costHandler_;
};

void RegisterStarPage();

}  // namespace qx::features::generals
