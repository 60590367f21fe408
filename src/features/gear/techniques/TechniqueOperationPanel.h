#pragma once
// The operation panel of one unlocked technique: a row per child with a cell per part, telling
// which children the bag's material pieces can activate now, which wait for materials and which
// are complete; a held cell activates its part, the panel's button every part it can, and the
// server's merged changes play as gain bubbles over their rows.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "framework/QXBaseBehaviour.h"
#include "state/gear/GearEvents.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace com::tolvo::messages {
class Artifice;
class ArtificeChild;
class ArtificePart;
class QX8_WuQiDetailResponse;
}  // namespace com::tolvo::messages

namespace qx::features::gear {

using TechniquePtr = std::shared_ptr<com::tolvo::messages::Artifice>;
using TechniqueChildPtr = std::shared_ptr<com::tolvo::messages::ArtificeChild>;
using TechniquePartPtr = std::shared_ptr<com::tolvo::messages::ArtificePart>;

// The part's material piece; none without one.
const com::tolvo::messages::QX8_WuQiDetailResponse* MaterialOf(
    const com::tolvo::messages::ArtificePart& part);
// Whether the bag (its entries of kind 3; none before the bag arrived) holds the part's material.
bool BagHolds(const EquipBagList& materials, const com::tolvo::messages::ArtificePart& part);
// A child without a part in state 0.
bool ChildComplete(const com::tolvo::messages::ArtificeChild& child);
// The child's lines: its extendDesc when it carries one, else its attributes (7048, ratio
// 10000), in descending attribute order when `sorted`, else in the map's order.
std::vector<std::string> ChildLines(const com::tolvo::messages::ArtificeChild& child, bool sorted);

// One part of a child row.
class TechniqueItem3 : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kHeld = 100, kNotHeld = 101, kName = 102;
    static constexpr int32_t kAttributes = 103, kDescription = 104, kFrame = 200;
    static constexpr int8_t kActivate = 3;

    TechniquePartPtr Response;
    bool IsBagHold = false;
    int32_t pId = 0, pPId = 0;

    void Init(const TechniquePartPtr& part, int32_t childId, int32_t techniqueId);
    void UpdateData(bool isUpdate);
    std::vector<std::string> GetAttributes() const;
    void ResetBagHold();
    void CheckBagHold(bool isHold);
    void OnFunction();
};

// A detail row for one part, filled from its cell: 4 name, 199 icon, 200 frame, 2 the mark that
// the bag holds the material, 3 the state text, 5 the attribute lines.
class TechniqueItem4 : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 4, kIcon = 199, kFrame = 200, kHeldMark = 2, kState = 3;
    static constexpr int32_t kAttributes = 5;
    static constexpr int32_t kCanActivateText = 7064, kCannotActivateText = 7065;

    engine::Ref<TechniqueItem3> Response;
    Callback<void(TechniqueItem4&)> OnItemClick;

    void Init(const engine::Ref<TechniqueItem3>& cell);
    TechniquePartPtr GetResponseData() const;
    void OnFunction();
};

// One child of the technique with its part cells.
class TechniqueItem2 : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kStateText = 2, kCells = 3, kCell = 4, kLines = 5;

    TechniqueChildPtr Response;
    Callback<void(TechniqueItem2&)> OnItemClick;
    std::vector<engine::Ref<TechniqueItem3>> list;
    int32_t State = 0;

    void Init(const TechniqueChildPtr& child, int32_t techniqueId);
    void SetStateText(const std::string& text);
    void SetStateCode(int32_t v);
    const std::vector<engine::Ref<TechniqueItem3>>& GetPartList() const { return list; }
    // The cells on show: cells past the child's parts hold an earlier child's.
    std::vector<engine::Ref<TechniqueItem3>> ShownCells() const;
    bool PartCanActive() const;
    int32_t PartCanActiveCount() const;
    int32_t PartActiveCount() const;
    void UpdateData(const std::vector<TechniquePartPtr>& parts, bool isAllActive);
    void OnFunction();
};

class TechniqueOpertaionPanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t Template = 6803702;
    static constexpr int32_t kGrid = 1, kRow = 2, kDetail = 4, kName = 5, kClip = 12;
    static constexpr int32_t kActivateAll = 13, kDetailHome = 999;
    static constexpr int32_t kCompleteText = 7063, kCanActivateText = 7064;
    static constexpr int32_t kActivateAllCode = 100;
    static constexpr int8_t kActivate = 3, kActivateAll_ = 4, kAllRespType = 4;
    static constexpr float kRepositionDelay = 3.3f;
    // Tween groups: opening and closing; the list's spring back after the opening.
    static constexpr int32_t kOpening = 1000, kClosing = 1001;
    static constexpr float kSpring = 10;
    static constexpr const char* kGainColour = "[FFD57C]";

    int32_t pId = 0;
    std::vector<engine::Ref<TechniqueItem2>> items1, items2, items3;

    void Init(const TechniquePtr& technique);
    void UpdateData(const TechniqueChildParts& changed, const TechniqueChildList& completed,
                    int8_t respType);
    void OnKeyStateCheck();
    void DealyReposition();
    void OnFunction(int32_t code);
    void OnClose();

  protected:
    void _OnAwake() override;
    void _OnEable() override;

  private:
    std::optional<engine::Vector3> clipHome_;
    // Binds `children` to `rows` (copies of the row template under the grid, the rest hidden).
    void bind(std::vector<engine::Ref<TechniqueItem2>>& rows,
              const std::vector<TechniqueChildPtr>& children, bool reposition);
    void markHeld(const std::vector<engine::Ref<TechniqueItem2>>& rows,
                  const EquipBagList& materials);
};

void RegisterTechniqueOperationPanel();

}  // namespace qx::features::gear
