#pragma once
// The panel a slot click opens: in one place what the four slot panels show apart (the worn
// piece with its attributes, the strengthening level and cost, the refine lines and cost, the
// gem sockets), one section per set of the operation view, and the buttons that take the piece
// off, strengthen and refine. Its sockets open the gem selection like the inlay panel's.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "features/gear/equipment/EquipGemSelectView.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/SupportWindowBackButtonView.h"
#include "ui/toolkit/CostBar.h"

namespace com::tolvo::messages {
class QX8_WuQiIndexResponse;
}

namespace qx::features::gear {

class EquipSubItem;

// The refine section's lines: each entry "Name[00FF00]+value[-]", two to a line (a base
// attribute beside its refine attribute) joined by seven spaces; exactly two entries, or the
// last of an odd count, get a line of their own.
std::vector<std::string> CombineRefineLines(
    const com::tolvo::messages::QX8_WuQiIndexResponse& slot);
// "Name[00FF00]+value[-]" per attribute, seven spaces between, optionally each name prefixed.
std::string CombineAttributeLine(const OrderedMap<int8_t, int32_t>& map,
                                 const std::string& prefix = {});

class EquipFeatureCombinePanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t Template = 680230106, SelectTemplate = 680230107;
    static constexpr int32_t kPicture = 2, kIcon = 4, kName = 5, kSlotText = 6;
    static constexpr int32_t kBaseSection = 1000, kIntensifySection = 1001;
    static constexpr int32_t kRefineSection = 1002, kGemSection = 1003;
    static constexpr int32_t kIntensifyCost = 3, kRefineCost = 4, kFirstSocket = 10, kSockets = 3;
    // Texts 2 and 3 of the refine section; its element 4 is the cost bar.
    static constexpr int32_t kRefineLines = 2;
    static constexpr int32_t kChange = 100, kTakeOff = 101, kStrengthen = 102, kRefine = 103;
    // Slot texts by index, the line of an empty slot, the refine attributes' prefix, the gem set.
    static constexpr int32_t kSlotTexts = 77777, kNoPiece = 21407, kRefinePrefix = 6280;
    static constexpr int32_t kSetFormat = 7016;
    // Tween groups: opening and closing.
    static constexpr int32_t kOpening = 2001, kClosing = 2002;

    engine::Ref<EquipSubItem> currentPitchOn;
    std::function<void()> OnClickEquipButton;
    engine::Ref<engine::Transform> SubPanelParent;
    CostBar contrl, contrl1;
    engine::Ref<EquipGemSelectView> egsv;
    engine::Ref<GemIndexItem> lastSocket;

    void Init(EquipSubItem& item);
    void RefineDataFill();
    void SlotClick(GemIndexItem& socket, GemOperation operation);
    void OnFunction(int32_t code);
    bool IsFullLevel() const;
    void Show();
    void OnBack() override;
    // The table of a section; none when the template lacks it.
    engine::Ref<QXRefData> Section(int32_t id);
    engine::Ref<GemIndexItem> SocketAt(int32_t gemIndex);

  protected:
    void _OnEable() override;

  private:
    void buildCosts();
    bool selectLoading_ = false, closing_ = false;
    GemOperation lastOperation_ = GemOperation::None;
};

void RegisterEquipFeatureCombinePanel();

}  // namespace qx::features::gear
