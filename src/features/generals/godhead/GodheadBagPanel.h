#pragma once
// The godhead bag beside the godhead screen's pages: the player's godheads and plans from the
// equipment bag, filtered for the page shown, in rows of cells. A press on a cell goes out as a
// game event for the page shown. One panel at a time; its filters are static so the host and
// the pages can set them before or after it exists.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_WuQiBagResponse.h"

namespace qx {
class EmptyItem;
class ItemData6;
}  // namespace qx

namespace qx::features::generals {

using GodheadEntry = std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse>;

namespace godheadbag {
struct Filter {
    std::vector<int32_t> states;  // identification states kept; empty keeps all
    std::optional<int32_t> part, general;
    bool onEquipPanel = false;
};
// The entries the filter keeps, in their order.
std::vector<GodheadEntry> Keep(const std::vector<GodheadEntry>& entries, const Filter& filter);
// Rows of `lineCount` entries by required level, highest first (stable), padded with empty
// rows to at least `minRows`.
std::vector<std::vector<GodheadEntry>> Rows(std::vector<GodheadEntry> entries, int32_t lineCount,
                                            size_t minRows = 8);
// ";"-separated integers; pieces that are no numbers are skipped.
std::vector<int32_t> IntList(const std::string& text);
}  // namespace godheadbag

// One row: cells at mounts 1 to 5, selection marks 101 to 105.
class GodheadBagItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kMarkOffset = 100, kMaxCells = 5;
    static constexpr float kCellScale = 1.1f;

    std::vector<engine::Ref<ItemData6>> itemData6s;
    std::vector<GodheadEntry> contains;

    void Init(const std::vector<GodheadEntry>& rangeData, int32_t lineCount);
    void ResetItem();
    void InstanceItem(int32_t pNodeId, const GodheadEntry& data);
    bool SelectItem(int32_t instanceId, bool select);
    void ClearSelectItems() { _selectData.clear(); }
    void UnSelectItem();
    const std::vector<engine::Ref<ItemData6>>& GetItemDatas() const { return itemData6s; }
    const std::vector<GodheadEntry>& Selected() const { return _selectData; }

  protected:
    void _OnAwake() override;

  private:
    std::vector<GodheadEntry> _selectData;
    // Bumped by each reset: a cell that arrives for an earlier binding goes back.
    uint64_t binding_ = 0;
};

class GodheadBagPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 6812010;
    static constexpr int32_t kMenu = 1, kRows = 3, kButton = 10, kRowTemplate = 11,
                             kLineCount = 500;
    static constexpr int32_t kRowViews = 6, kAllSoldiers = 9999;
    static constexpr int32_t kMenuTexts = 10404, kTypes = 10405, kStates = 10406,
                             kRecyclePage = 10408, kEquipPage = 10410, kBusyHint = 6242;
    using CellData = std::vector<GodheadEntry>;

    std::vector<engine::Ref<EmptyItem>> menuItems;
    std::vector<engine::Ref<GodheadBagItem>> bagItems;
    int32_t LINE_COUNT = 5;
    std::vector<CellData> cellLine;

    static engine::Ref<GodheadBagPanel> Instance() { return _instance; }
    static int32_t CurrentKey() { return cKey.value_or(0); }
    static void SetCurrentKey(int32_t key);
    static int32_t CurrentType() { return cType.value_or(0); }
    static void SetCurrentType(int32_t type);
    static void SetPartFiltrate(std::optional<int32_t> part);
    static void SetGeneralFiltrate(std::optional<int32_t> generalId) { currentGeneral = generalId; }
    static bool IsOpertaing() { return isOpertaing; }
    static void SetIsOpertaing(bool on) { isOpertaing = on; }
    static void SetFiltrateType(int32_t mappingId);
    static std::vector<engine::Ref<ItemData6>> GetItemData6s();
    static void SelectItem(const GodheadEntry& resp);
    static void RefreshDisplay();
    static bool IsRecyclePanel() { return isRecyclePanel; }
    static const std::vector<int32_t>& FiltrateList() { return filtrateList; }

    void BuildBagItems(int32_t key);
    void FillBagItemData(std::vector<GodheadEntry> itemDatas);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    enum class Press { Toggle, Click };
    static void BagMenuChoice(Press press);
    void buildMenu();

    static engine::Ref<GodheadBagPanel> _instance;
    static std::optional<int32_t> cKey, cType, currentPart, currentGeneral;
    static std::vector<int32_t> filtrateList;
    static bool isRecyclePanel, isOnEquipPanel, isOpertaing;
};

void RegisterGodheadBag();

}  // namespace qx::features::generals
