#pragma once
// The equipment bag screen: the fragment, product and decomposition tabs over the bag manager's
// lists. The fragment and product tabs follow the bag's add, change and remove events while
// they are enabled; the fragment rows and the fragment tab carry the combinable red dots.
#include <cstdint>
#include <vector>

#include "base/Callback.h"
#include "engine/Object.h"
#include "features/gear/equipment/EquipBagEars.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "state/gear/GearEvents.h"
#include "ui/framework/EquipScreenSeams.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::gear {

// The name line "[quality]name" of a bag entry (text map 100014 by trait).
std::string EquipQualityName(const EquipBagEntry& entry);
// The grade line "[quality]" + text 6050 + the trait.
std::string EquipGradeLine(const EquipBagEntry& entry);
// The entry's attribute lines written to labels first, first + 1 ... (the first two cleared
// first); nothing when the detail has no attribute map.
void FillEquipAttributeLines(IQXRefData& table, int32_t first, const EquipBagEntry& entry);

// The rows past the first `keep` destroyed: a shorter list leaves no hidden row with an old entry
// for the bag events, picks or look-ups to meet.
template <class Row>
void TrimRows(std::vector<engine::Ref<Row>>& rows, size_t keep) {
    while (rows.size() > keep) {
        if (auto row = rows.back())
            engine::DestroyImmediate(engine::Ref<engine::Object>(&row->gameObject()));
        rows.pop_back();
    }
}

// A tab whose rows follow the bag while it is enabled: a change refills the entry's row and a
// removal drops it; what an addition makes is the tab's own (`AddRow`, true when it added one).
template <class Row>
class EquipBagRowsView : public QXRefBehaviour {
  public:
    static constexpr int32_t kList = 1, kScroll = 3;

    OutPtr AddEquip(const InputPtr& input);
    OutPtr UpdateEquip(const InputPtr& input);
    OutPtr RemoveEquip(const InputPtr& input);

  protected:
    virtual std::vector<engine::Ref<Row>>& Rows() = 0;
    virtual bool AddRow(const EquipBagEntry& entry) = 0;
    void _OnDestroy() override;
    void _OnEable() override;
    void _OnDisable() override;
    void relayout();

  private:
    EquipBagEars bagEars_;
};

// A fragment row: 1 icon, 2 quality frame, 3 count; its own trigger carries the red dot.
class EquipChipItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kFrame = 2, kCount = 3, kBadge = 300200;
    EquipBagEntry _WuQiBagResponse;

    void Init(const EquipBagEntry& entry);
    void OnFunction();
    void RedDot(bool on);
};

// A new whole piece is announced with REFRESH_EQUIP_UI (add); a new fragment gets its row.
class EquipChipBagView : public EquipBagRowsView<EquipChipItem> {
  public:
    static constexpr int32_t kRow = 10;
    std::vector<engine::Ref<EquipChipItem>> equipChips;
    EquipRedDots initRedDotDict;

    void Init(const EquipBagList& entries);
    void RedDot(const EquipRedDots& dots);
    OutPtr EquipRedDot(const InputPtr& input);

  protected:
    std::vector<engine::Ref<EquipChipItem>>& Rows() override { return equipChips; }
    bool AddRow(const EquipBagEntry& entry) override;
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    GameEventHandler redDotHandler_;
};

// The attribute dialog of the product tab: 1 icon, 2 frame, 3 name, 4 the attribute lines.
class EquipAttributeDialogView : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kFrame = 2, kName = 3, kLines = 4;
    static constexpr int32_t kOpening = 1000, kClosing = 1001;
    std::string sb;

    void Display(const EquipBagEntry& entry);
    // Plays the closing animation, then deactivates the dialog.
    void Hide();

  protected:
    void _OnStart() override;
    void _OnEable() override;
};

// A product row: 1 name, 2 icon, 3 frame, 4 grade line, 5 and 6 attribute lines.
class EquipProductItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kIcon = 2, kFrame = 3, kGrade = 4, kFirstLine = 5;
    EquipBagEntry _WuQiBagResponse;
    Callback<void(EquipProductItem&)> CallBack;

    void Init(const EquipBagEntry& entry);
    void OnFunction();
};

// A new whole piece gets its row at the end.
class EquipProductView : public EquipBagRowsView<EquipProductItem> {
  public:
    static constexpr int32_t kDialog = 2, kRow = 10;
    std::vector<engine::Ref<EquipProductItem>> equipProduct;

    void Init(const EquipBagList& entries);
    void BindData(engine::Ref<EquipProductItem> row, const EquipBagEntry& entry);
    void ItemClick(EquipProductItem& row);

  protected:
    std::vector<engine::Ref<EquipProductItem>>& Rows() override { return equipProduct; }
    bool AddRow(const EquipBagEntry& entry) override;
};

class EquipBagView : public QXSceneViewerNoneResponse, public IEquipBagScreen {
  public:
    static constexpr int32_t SceneId = 6802302;
    static constexpr int32_t kShared = 1, kProduct = 2, kChip = 3, kDecompose = 4;
    static constexpr int32_t kChipTab = 5, kProductTab = 6, kDecomposeTab = 7, kTip = 8,
                             kHeading = 9;
    static constexpr int32_t kBadge = 300200;
    static constexpr int32_t kHeadingGodhead = 61482, kHeadingKind5 = 61481;
    static constexpr int32_t kOpening = 1000, kClosing = 1001;

    int32_t DecomposeType = 0;
    std::vector<int32_t> _buttonShowType{0, 101, 5};

    void OnChip();
    void OnProduct();
    void OnDecompose();
    void OpenEquipBag(const OutPtr& result);
    OutPtr EquipRedDot(const InputPtr& input);
    void SetTip(const std::string& text) override;
    void SetDecomposeType(int32_t kind) override { DecomposeType = kind; }
    void Close();

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnStart() override;
    void _OnEable() override;

  private:
    void openDecompose();
    bool tabOn(int32_t element);
    void ask(EquipBagTab tab);
    // The fragment and product tabs share one list: the tab's panel shows, the other's hides.
    void openSharedTab(int32_t tab, int32_t panel, int32_t other, EquipBagTab kind);
    GameEventHandler redDotHandler_;
    bool started_ = false;
};

void RegisterEquipBagView();

}  // namespace qx::features::gear
