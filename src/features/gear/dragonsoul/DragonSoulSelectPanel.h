#pragma once
// The dragon soul feeding panel: the bag's general-soul stacks as cells sorted by their general's
// potential and filtered by it, whole stacks picked with the experience they would bring shown
// ahead, the feed sent (asked first for a high-potential general's souls), and the result played
// back when the fed stacks leave the bag: the bar filled once per level gained, the level and the
// experience counted up.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "state/bag/IPackageUpdateListener.h"
#include "state/bag/PlayerBagMgr.h"
#include "ui/framework/QXRefData.h"
#include "ui/toolkit/item/ItemData6.h"
#include "ui/toolkit/tween/nTweenGroup.h"

namespace com::tolvo::messages {
class QX8_ItemDetailResponse;
class QX8_LoongSoulResponse;
}  // namespace com::tolvo::messages

namespace qx::features::gear {

class SelectFilterView;
using SoulPtr = std::shared_ptr<com::tolvo::messages::QX8_LoongSoulResponse>;

class DragonSoulSelectPanel : public QXRefBehaviour, public IPackageUpdateListener<BagRecord> {
  public:
    static constexpr int32_t Template = 6803101;
    static constexpr int32_t kCleared = 1, kLevel = 2, kBar = 3, kExp = 4, kPlaying = 5;
    static constexpr int32_t kSelectAll = 6, kCancel = 7, kGain = 8, kGrid = 10, kCell = 11;
    static constexpr int32_t kScroll = 12, kPreview = 50, kFeed = 51, kFilterMount = 999;
    static constexpr int32_t kPicked = 1000, kBurstMount = 998;
    // The bursts: a fed stack's cell leaving, and a feed that gained no level.
    static constexpr int32_t kRemovalBurst = 110017, kFeedBurst = 110018;
    static constexpr int32_t kSoulList = 100017, kGeneralOffset = 90000, kSoulGoods = 8;
    static constexpr int32_t kPickedHint = 6179, kAskText = 6280, kDefaultTop = 9, kAskAbove = 10;
    static constexpr int8_t kFeedRequest = 1;
    static constexpr float kFillSeconds = 0.15f, kBarSeconds = 0.25f, kPreviewSeconds = 0.25f;
    static constexpr float kRemovalSeconds = 0.5f, kSettleSeconds = 0.6f, kGainSeconds = 1.f;
    static constexpr int32_t kOpening = 1000, kClosing = 1001;
    // The gain label moves this far left in its first half second, then fades in the second.
    static constexpr float kGainShift = 50.f, kGainMove = 0.5f, kPopScale = 1.5f,
                           kPopSeconds = 0.1f;

    struct SoulItem {
        int32_t ItemId = 0;
        int32_t Number = 0;
        std::shared_ptr<com::tolvo::messages::QX8_ItemDetailResponse> DetailResponse;
    };

    engine::Ref<SelectFilterView> filterView;
    engine::Ref<engine::GameObject> effect1, effect2;
    int32_t soulLevel = 0;
    float soulLv = 0;
    engine::Vector3 upLvLablePos;
    engine::Ref<nTweenGroup> ntg;
    SoulPtr resp;
    std::vector<engine::Ref<ItemData6>> itemData6s;
    float expValue = 0;
    bool isInvokeing = false;
    std::vector<int32_t> selectIDs;
    int64_t calculateExp = 0;
    bool isShowTip = true;
    std::vector<int32_t> filterPitchList;
    std::vector<SoulItem> itemList;

    void Init(const SoulPtr& preResp);
    void OnFunction(int32_t key);
    void ItemClick(ItemData6& cell);
    void UpdatePanel(const SoulPtr& preResp) { resp = preResp; }
    void PitchList();
    void Hide();

    // The bag store's notices.
    void UpdateItem(const BagRecord& item, const int32_t& key, const int32_t& secondKey,
                    EUpdateType type) override;
    void UpdateK1ItemList(OrderedMap<int32_t, BagRecord>& items) override;
    void UpdateK2ItemList(OrderedMap<int32_t, BagRecord>&) override {}

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDisable() override;
    void _OnDestroy() override;

  private:
    static bool IsSoul(const BagRecord& item);
    static int32_t Potential(int32_t generalId);
    // The soul stacks of the bag, summed per item; records already shown are kept.
    void Collect(const std::vector<BagRecord>& bag);
    void Bind();
    void MutexButton(bool showAllSelect);
    void CalculateExp(int32_t itemId, bool isAdd);
    void CancelSelect();
    void CommitRequset();
    void SetFeedButton();
    void DealyAnimation();
    void UpgradeAnimation(const std::function<void(bool)>& onFinish);
    void EndPlayBack(bool isUpgrade);
    void LabelAnimation();
    void LabelAnimation1();
    // The element scales to 1.5 and back, 0.1 s each way.
    void Pop(int32_t element);
    void ResetGain();
    // A copy of a loaded burst at `where`, played and destroyed after its particles' duration;
    // the duration, or none without the burst.
    std::optional<float> PlayBurst(const engine::Ref<engine::GameObject>& burst,
                                   const engine::Vector3& where);
    void OpenFilter();
    const SoulItem* Find(int32_t itemId) const;
    bool registered_ = false;
    bool filterLoading_ = false;
};

void RegisterDragonSoulSelectPanel();

}  // namespace qx::features::gear
