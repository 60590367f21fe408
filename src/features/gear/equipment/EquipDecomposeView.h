#pragma once
// The bag screen's decomposition tab: the bag entries of one kind, up to five of them picked into
// five slots, the summed yield for the kinds that have one, a one-press pick of the lowest
// qualities and the decomposition request. Godhead items open the godhead operation view.
#include <cstdint>
#include <map>
#include <vector>

#include "base/Callback.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "state/gear/GearEvents.h"

namespace qx::features::gear {

// A row: 1 picked mark, 2 name, 3 icon, 4 quality frame, 5 grade line, 6 and on attribute lines.
class EquipDecomposeItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kPicked = 1, kName = 2, kIcon = 3, kFrame = 4, kGrade = 5,
                             kFirstLine = 6;
    static constexpr int32_t kLevelText = 6247;
    EquipBagEntry _WuQiBagResponse;
    Callback<void(EquipDecomposeItem&, bool)> SelectNotify;

    void Init(const EquipBagEntry& entry);
    void OnFunction();
    void SelectThis(bool showSelect);
    bool Picked();
    void OnClickIcon(int32_t code);
};

// A pick slot: 2 icon (shown while filled), 3 quality frame.
class EquipDecomposeIndexItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 2, kFrame = 3;
    EquipBagEntry wuQiBagResponse;

    void DefaultView();
    void FillData(const EquipBagEntry& entry);
    void ClearData();
    void OnFunction(int32_t code);

  protected:
    void _OnStart() override;

  private:
    void SetPressable(bool pressable);
};

// Opens the godhead operation view for a godhead item (kind 101) as the decomposition tab shows
// it; nothing for other kinds.
void OpenGodheadForDecompose(const EquipBagEntry& entry);

class EquipDecomposeView : public QXRefBehaviour {
  public:
    static constexpr int32_t kList = 1, kScroll = 2, kYield = 3, kRow = 10, kGodheadRow = 11;
    static constexpr int32_t kSlots[5] = {100, 101, 102, 103, 104};
    static constexpr int32_t kDecompose = 100, kPickLow = 101, kGoto = 102;
    static constexpr int32_t kConfirmTraits = 10415, kConfirmText = 6259, kGotoText = 100037;
    static constexpr int32_t kDialog = 50002001, kDialogPriority = 60;
    static constexpr int8_t kDecomposeRequest = 3;
    static constexpr float kResetDelay = 0.35f;

    std::vector<engine::Ref<EquipDecomposeItem>> equipProduct;
    bool _isNotFilter = false;
    std::map<int32_t, int32_t> nodes{{101, kGodheadRow}, {6, kGodheadRow}};
    std::map<int32_t, int32_t> tips{{101, 7094}, {6, 7108}};
    std::vector<int32_t> notFilterList{101, 6};
    std::vector<int32_t> aquiredsKey{101, 6};
    std::vector<int32_t> decomposeList;
    int64_t aquireds = 0;

    void Init(const EquipBagList& entries, int32_t dType);
    void BindData(engine::Ref<EquipDecomposeItem> row, const EquipBagEntry& entry);
    void SelectNotify(EquipDecomposeItem& row, bool isPitchOn);
    void Clear();
    OutPtr RemoveEquip(const InputPtr& input);
    void DelayInvoke();
    void OnFunction(int32_t code);
    void Affirm();

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDisable() override;

  private:
    bool yieldKind(const EquipBagEntry& entry) const;
    void showYield(bool picked, bool wasHidden);
    GameEventHandler removeHandler_;
    bool listening_ = false;
    int32_t kind_ = 0;
    int32_t rowTemplate_ = kRow;
};

void RegisterEquipDecomposeView();

}  // namespace qx::features::gear
