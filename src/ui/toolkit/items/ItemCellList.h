#pragma once
// One row of the bag grid: eight pooled item cells that the bag screen fills row by row. The
// cells belong to the bag screen's pool units, so they go back to the pool when it closes.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_BagResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "thrift/Record.h"
#include "ui/toolkit/item/ItemData6.h"

namespace qx {

// The bag screen as its rows see it. It also holds the rows' cells as pool units
// (IQXRefDataBehaviour); a screen that does not keeps nothing.
class IPackageViewer {
  public:
    virtual ~IPackageViewer() = default;
    // The record of a tapped cell.
    virtual void OnSelection(std::shared_ptr<thrift::Record> record) = 0;
    // Whether the bag holds what the entry's combination needs.
    virtual bool CheckCombineMap(
        const std::shared_ptr<com::tolvo::messages::QX8_BagResponse>& entry) = 0;
};

namespace packageviewer {
// The bag screen's combination check over its current item list: every (item id -> count) of
// the entry's map is met by the first entry of that item id in the list.
bool CheckCombineMap(
    const std::shared_ptr<com::tolvo::messages::QX8_BagResponse>& entry,
    const std::vector<std::shared_ptr<com::tolvo::messages::QX8_BagResponse>>& items);
}  // namespace packageviewer

class ItemCellList : public QXRefBehaviour {
  public:
    using Records = std::vector<std::shared_ptr<thrift::Record>>;
    using RecordsPtr = std::shared_ptr<const Records>;
    static constexpr int CellCount = 8;
    static constexpr float CellScale = 1.22f;
    // The cell's level label: in the grid it would read as a bare number beside the count (the
    // item popup names the level).
    static constexpr int32_t LevelPart = 4;
    // Arms types whose pieces combine (constant int list).
    static constexpr int32_t CombinableArmsList = 10012;

    engine::Ref<IPackageViewer> MParent;
    std::array<engine::Ref<ItemData6>, CellCount> mDatas;
    RecordsPtr caches;
    bool isLoading = false;

    const std::array<engine::Ref<ItemData6>, CellCount>& Datas() const { return mDatas; }

    // Binds up to eight records by index; the same array as last time binds nothing. A cell
    // already showing the same bag entry keeps its fill (only its can-use mark is checked): the
    // bag mirror changes an entry in place only with an update, which the bag screen hands to
    // the cell itself; a tap's clearing of the new flag has the cell filled at its next bind.
    void SetData(RecordsPtr datas);
    // The record goes into the first free cell; false when all eight are shown.
    bool AddData(std::shared_ptr<thrift::Record> record);
    void Hide();
    void HideCell(int32_t index);
    void OnSelection(ItemData6* cell);

    // The can-use mark of a record: none when the rule leaves it as it was.
    static std::optional<bool> BagCanUse(const com::tolvo::messages::QX8_BagResponse& entry);
    static bool ArmsCanUse(const com::tolvo::messages::QX8_WuQiBagResponse& entry);

  private:
    void MakeCell(int index, std::shared_ptr<thrift::Record> record,
                  std::function<void()> onArrived);
    // changed: the entry changed in place since the cell was filled.
    void Bind(ItemData6& cell, const std::shared_ptr<thrift::Record>& record, bool changed);
    void RegisterWithParent(const engine::Ref<ItemData6>& cell);
    // Slots whose cell is on its way from the pool.
    std::array<bool, CellCount> arriving_{};
    // Slots whose entry changed in place since the cell was filled.
    std::array<bool, CellCount> refill_{};
};

}  // namespace qx
