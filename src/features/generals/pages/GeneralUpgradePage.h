#pragma once
// The level-up page of the detail screen: experience books held down are spent locally (the count
// drops, the bar fills, levels are crossed and shown on the cards) and one bag request on release
// asks the server to use the books spent. The server's pushes bring the real values.
#include <cstdint>
#include <memory>
#include <vector>

#include "features/generals/cards/GeneralCardVariants.h"
#include "features/generals/pages/ExpBooks.h"
#include "protocol/QX8_ResourceResponse.h"
#include "state/StateValues.h"
#include "state/bag/IPackageUpdateListener.h"
#include "state/bag/PlayerBagMgr.h"
#include "state/generals/GeneralSeams.h"
#include "ui/framework/GeneralStateService.h"

namespace qx::features::generals {

class QX8GeneralUpgradePage;

class QX8ExpBookItem : public QXRefBehaviour, public IPlayerUpdateListener {
  public:
    static constexpr int32_t kIcon = 1, kCount = 2, kDesc = 3, kLongPress = 10, kTagTrigger = 100;

    engine::Ref<QX8GeneralUpgradePage> ParentView;
    // Set in the layout.
    int32_t ItemID = 0;

    int32_t BookCount() const { return mBookCount; }
    void SetBookCount(int32_t value);
    // The book's resource row, parsed once; null when the row is missing or does not parse.
    std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> BookData();
    int32_t AdditionExp();
    void UpdateBookNum();
    void UpdateNewTag(int32_t generalLevel);
    void SetGeneral(const GeneralRecordPtr& general);
    // Books taken in the current press.
    int32_t Spent() const { return spent_; }
    void AddSpent(int32_t n) { spent_ += n; }

    // Bound to the long-press handler's press and release events.
    void OnHandleLongPress(int32_t num);
    void OnHandleRelease(int32_t totalNum);
    void StopUseExpBook();
    void FindExpBook();

    void UpdatePlayerAttribute(const AttributeValue& value, int32_t type,
                               AttributeValueType valueType) override;
    void VisitFields(engine::FieldVisitor& v) override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    int32_t mBookCount = 0;
    int32_t additionExp = 0;
    bool bookRead_ = false;
    std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> bookData_;
    GeneralRecordPtr general_;
    int32_t spent_ = 0;
    bool registered_ = false;
};

class QX8GeneralUpgradePage : public QXRefBehaviour,
                              public IGeneralPage,
                              public IPackageUpdateListener<BagRecord> {
  public:
    static constexpr int32_t kIconMount = 1, kExpBar = 2, kEffectMount = 31, kEntryAnim = 500;
    static constexpr int32_t kIconCard = 100020000, kEffect = 400100;
    static constexpr int32_t kBookIds = 10401, kAtPlayerLevel = 50032;
    static constexpr int32_t kOneKey = 100, kMaxEffects = 20;
    static constexpr float kStepSeconds = 0.15f;

    struct SimulateData {
        int64_t exp = 0;
        int64_t expMax = 0;
    };

    engine::Ref<QXGeneralIconItem> generalIcon;
    std::vector<engine::Ref<QX8ExpBookItem>> BookItems;
    GeneralRecordPtr General;
    int32_t playerLevel = 0;
    int32_t generalLevel = 0;
    int64_t generalExp = 0;
    int64_t generalExpNeed = 0;
    std::vector<SimulateData> sims;
    bool isSimulating = false;
    bool __isOnBackground = false;
    int32_t PlayingEffects() const { return effects_.Playing(); }

    // IGeneralPage
    void SetGeneral(const GeneralRecordPtr& general) override;
    void OnForceground() override;
    void OnBackground() override;

    void OnFunction(int32_t code);
    void TryUseExpBook(QX8ExpBookItem& item, int32_t num);
    void StopUseExpBook(QX8ExpBookItem& item, int32_t totalNum);
    void RefreshBookNum();

    void UpdatePackageNum(int32_t itemNum, int32_t instanceId, int32_t itemId,
                          const BagRecord& item) override;
    void UpdatePackageNum(int32_t itemNum, int32_t itemId, const BagRecord& item) override;

  protected:
    void _OnDestroy() override;

  private:
    void Init();
    void OnUseExpBook(int32_t num);
    void tryAddExp(QX8ExpBookItem& item, int64_t exp);
    void SimulateUpgrade(int64_t exp, int64_t expMax);
    void popSimulateData();
    bool isBook(int32_t itemId) const;

    bool collected_ = false;
    books::SpendEffects effects_{kMaxEffects, kEffect, kEffectMount};
};

void RegisterUpgradePage();

}  // namespace qx::features::generals
