#pragma once
// The bag: the player's items, old weapons and equipment-bag kinds by tab, on seven recycled rows
// of eight cells, kept current from the bag mirrors and the equipment events; touching an entry
// opens its popup, a package's goto or an artifact, and the tool buttons reach the related screens.
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "engine/Math.h"
#include "engine/Routine.h"
#include "network/GameEventListen.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/WeaponBagResponse.h"
#include "state/bag/IPackageUpdateListener.h"
#include "thrift/Record.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/items/ItemCellList.h"
#include "widgets/Panel.h"
#include "widgets/WrapList.h"

namespace qx {
class RecycleView;
}

namespace qx::features::shop {

using BagEntry = std::shared_ptr<com::tolvo::messages::QX8_BagResponse>;
using WeaponEntry = std::shared_ptr<com::tolvo::messages::WeaponBagResponse>;
using ArmsEntry = std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse>;
using Entry = std::shared_ptr<thrift::Record>;

namespace bagorder {
// Usable bag items first, then by item id (itemId, wuqi_id, 0 for others), ties in their order;
// each entry's key is read once (its casts cost more than the comparisons).
void SortGeneral(std::vector<Entry>& items);
// Artifacts: level descending, then trait descending.
bool Artifact(const Entry& a, const Entry& b);
// The rows a list of n entries needs, and the wrap's lower bound for them.
int32_t Rows(size_t n);
int32_t LowerBound(int32_t rows);
}  // namespace bagorder

class PlayerPackageViewer : public QXSceneViewerNoneResponse,
                            public IPackageViewer,
                            public IPackageUpdateListener<BagEntry>,
                            public IPackageUpdateListener<WeaponEntry> {
  public:
    static constexpr int32_t SceneId = 97101;
    static constexpr int COLUMNS = 8;
    static constexpr int WrapCount = 7;
    enum Element : int32_t {
        DefaultTab = 10,
        FirstRow = 20,
        Wrap = 30,
        Panel = 31,
        SellAllButton = 32,
        FirstStrip = 100,
        LastStrip = 104,
    };
    enum Tab : int32_t {
        All = 1,
        Weapons = 4,
        Goods = 5,
        Materials = 6,
        Equipment = 14,
        Gems = 15,
        Parts = 16,
        Fragments = 17,
        Artifacts = 18,
    };
    // Bag request sub-commands.
    static constexpr int8_t kSell = 3, kUse = 6;
    // Texts and goto commands of the constant dictionary.
    static constexpr int32_t kSellText = 5012, kUseText = 5004, kSellConfirm = 6143;
    static constexpr int32_t kArtifactTitle = 6232, kRecycleTitle = 6145, kRecycleTitle2 = 6148;
    static constexpr int32_t kRecycleTip = 6146, kRecycleTipSprite = 10302;
    static constexpr int32_t kRecycleLeft = 6147, kRecycleRight = 6148;
    static constexpr int32_t kGoto100 = 9006, kGoto102 = 100028, kGoto104 = 100034, kGoto106 = 9010;
    static constexpr int32_t kConfirmDialog = 50002001, kConfirmPriority = 60;
    static constexpr int32_t kEquipBagScene = 6802302, kGemCombineScene = 680230105,
                             kRecycleScene = 6803704, kForgeScene = 1600021202,
                             kArtifactScene = 6812001;
    // The equipment bag's decomposition kinds for buttons 107 and 109, and 107's tip.
    static constexpr int32_t kDecomposeEquipment = 5, kDecomposeArtifact = 101, kEquipBagTip = 6167;
    // Sell-all: the wait before the first sale, then between sales.
    static constexpr float kSellAllFirst = 1.0f, kSellAllNext = 0.5f;

    engine::Ref<widgets::WrapList> mWrap;
    engine::Ref<widgets::Panel> mPanel;
    int32_t mCurrentPackageType = 0;
    int32_t mRealRows = 0;
    std::vector<Entry> items;
    std::vector<engine::Vector3> cacheWrapChildPosition;
    engine::Vector3 cachePanelPosition;
    // Clip regions: centre and size.
    struct ClipRect {
        engine::Vector2 center, size;
    };
    ClipRect pClipV{{0, 0}, {960, 623}};
    ClipRect pClipV1{{0, 39}, {960, 546}};
    static bool _passToggle;
    std::vector<BagEntry> tempList;
    std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>> costList;
    bool hasCostList = false;
    BagEntry cacheresponse;
    int32_t cachenum = 0;
    std::vector<int32_t> filterAddPage{4, 14, 15, 16, 17, 18};
    engine::Ref<RecycleView> rv;

    void SetPackageType(int32_t packageType);
    static void PassStartToggle() { _passToggle = true; }
    void HandleGotoExtraEvent(int32_t extraId) override;
    const std::vector<BagEntry>& GetAllQX8_BagResponse();
    bool CheckCombineMap(const BagEntry& bagItem) override;
    bool IsCharaterBagProp(const ArmsEntry& entry) const;
    bool IsCharaterWeapon(const ArmsEntry& entry) const;

    // Bag mirror listeners.
    void UpdateItem(const BagEntry& item, const int32_t& key, const int32_t& secondKey,
                    EUpdateType updateType) override;
    void UpdateItem(const WeaponEntry& item, const int32_t& key, const int32_t& secondKey,
                    EUpdateType updateType) override;
    void UpdateK1ItemList(OrderedMap<int32_t, BagEntry>&) override {}
    void UpdateK2ItemList(OrderedMap<int32_t, BagEntry>&) override {}
    void UpdateK1ItemList(OrderedMap<int32_t, WeaponEntry>&) override {}
    void UpdateK2ItemList(OrderedMap<int32_t, WeaponEntry>&) override {}

    // Item actions.
    void OnSelection(std::shared_ptr<thrift::Record> record) override;
    bool OnItemOp(const Entry& record, int32_t operation, int32_t count);
    void Onsel();
    void OnCantSel() {}
    void SellAll();
    // Sell-all shown greyed and untouchable while nothing listed can be sold.
    void ShowSellAll();
    void OnFunction(int32_t keyCode);
    // Sales queued by sell-all and not sent yet.
    size_t SellQueueSize() const { return sellQueue_.size(); }

    void InitPackage();

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnEable() override;
    void _OnCachePop() override;
    void _OnDisable() override;
    void _OnDestroy() override;

  private:
    struct Sale {
        int32_t instanceId, index, nums;
    };
    void reposition();
    void initList();
    void onInitializeItem(engine::GameObject& row, int wrapIndex, int realIndex);
    // A row's entries; within one initList the same array for the same row, so that a row bound
    // twice in it (by the wrap's placing and by index) is filled once.
    ItemCellList::RecordsPtr GetRowData(int32_t realIndex);
    void checkItemsPosition();
    engine::Ref<ItemCellList> Row(int r) const;
    void ShowRows();
    void SetBounds();
    void SetClip(const ClipRect& clip);
    void AddEquipKind(int32_t kind);
    // A live update of the bag or the weapon bag; false for a kind that changes nothing.
    bool ApplyUpdate(int32_t key, const Entry& item, EUpdateType updateType);
    void UpdateEntry(int32_t instanceId, const Entry& record);
    void RemoveEntry(int32_t instanceId);
    void AddEntry(const Entry& record);
    void CheckCombineMapChange(const BagEntry& bagItem);
    void OnEquipEvent();
    void ShowCosts(bool add);
    void OpenItemPopup(const Entry& record);
    void OpenGemCombine();
    void OpenArtifact(const ArmsEntry& entry);
    void SellOne();
    void Confirm();
    // Sells the queue's entries that the bag still holds and that may be sold.
    engine::Routine SellRoutine();

    GameEventListen addEquip_, updateEquip_, removeEquip_;
    // The rows, found once.
    std::array<engine::Ref<ItemCellList>, WrapCount> rows_;
    // Within initList: the row arrays made so far and the rows bound.
    bool listing_ = false;
    std::vector<ItemCellList::RecordsPtr> rowData_;
    std::array<bool, WrapCount> bound_{};
    std::deque<Sale> sellQueue_;
    bool selling_ = false;
    bool listening_ = false;
};

void RegisterPlayerPackageViewer();

}  // namespace qx::features::shop
