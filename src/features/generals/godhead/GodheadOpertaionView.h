#pragma once
// The godhead pop-up: one godhead (or two, for a recast's comparison) with the buttons its opener
// turns on. Openers configure it once it has loaded; the screen itself sends every operation of
// request 226 and takes the answers 391 that arrive while it is open.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dispatch/StepTargets.h"
#include "protocol/QX8_ArtifactMakeResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "protocol/QX8_WuQiDetailResponse.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/QXTriggerSeams.h"

namespace qx {
class ItemData6;
class ConsumableTemplateContrl;
}  // namespace qx

namespace qx::features::generals {

namespace godhead {
using Detail = com::tolvo::messages::QX8_WuQiDetailResponse;
// The label texts of a godhead: requirements, attributes and what it grants, one line each.
std::string MainAttributeText(const Detail& detail);
// The special attributes under their heading, or the placeholder when there are none.
std::string SpecialAttributeText(const Detail& detail);
// "#"-separated attribute pieces; a first piece with a colour tag loses the tag (a piece too
// short to hold one becomes empty). Empty pieces are dropped.
std::vector<std::string> AttributePieces(const std::string& text);
// What a godhead grants: split at "," when it has one, else at "#", else the whole text.
std::vector<std::string> ObtainPieces(const std::string& text);
}  // namespace godhead

class GodheadOpertaionView : public QXSceneViewer<com::tolvo::messages::QX8_ArtifactMakeResponse>,
                             public dispatch::IGodheadOpertaionView {
  public:
    using Entry = std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse>;
    using Resources =
        std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>>>;
    using EntryCall = std::function<void(const Entry&)>;

    static constexpr int32_t SceneId = 6812001;
    static constexpr int32_t kRequest = 226;
    static constexpr int32_t kFirstButton = 1, kLastButton = 16;
    static constexpr int32_t kCostMount1 = 20, kCostSpacing = 21, kCostMount2 = 22;
    static constexpr int32_t kPanel = 51, kMainText = 100, kForgeCost = 101, kPlanLabel = 102;
    static constexpr int32_t kCell = 150, kName = 151, kArms = 152, kState = 153, kBodyPart = 154;
    static constexpr int32_t kBuildNode = 160, kBuildName = 161, kIdentifyNode = 162,
                             kIdentifyName = 163;
    static constexpr int32_t kSingle = 300, kCompare = 301, kSpecialText = 302;
    static constexpr int32_t kName2 = 303, kArms2 = 304, kState2 = 305, kCell2 = 306,
                             kMainText2 = 307, kBodyPart2 = 308;
    static constexpr int32_t kTitle1 = 500, kTitle2a = 501, kTitle2b = 502, kPicker = 999;
    static constexpr int32_t kOpenPanel = 1002, kClosePanel = 1003;
    // Texts of the constant dictionary.
    static constexpr int32_t kUnidentified = 6235, kIdentified = 6239, kNotIdentifiable = 6256;
    static constexpr int32_t kAttributesTitle = 6231, kRecastTitle1 = 6233, kRecastTitle2 = 6234;
    static constexpr int32_t kDropConfirm = 6000, kEvaluateGoto = 9016;
    static constexpr int32_t kForgeCellTemplate = 100010004;
    static constexpr float kForgeCellScale = 0.8f;

    // --- configuration by the opener
    void SetTitle1(const std::string& title) override;
    void SetTitle2(const std::string& title) override;
    void SetItem(dispatch::steps::WuQiRecord data) override;
    void SetItem(const std::shared_ptr<godhead::Detail>& detail);
    void SetRecastItem(dispatch::steps::WuQiRecord data) override;
    void SetTargetUsereId(int32_t tId) override { _userId = tId; }
    void SetBottomConsume(dispatch::steps::ResourceList resources, int32_t parentId) override;
    void SetIdentificationName(const std::string& name);
    void SwitchNode2(bool isShow) override { show(kPanel, isShow); }
    void SwitchNode300(bool isShow) override { show(kSingle, isShow); }
    void SwitchNode301(bool isShow) override { show(kCompare, isShow); }
    void Button(int32_t id, bool isActive) { show(id, isActive); }
    void Button3(bool v) override { Button(3, v); }
    void Button5(bool v) override { Button(5, v); }
    void Button7(bool v) override { Button(7, v); }
    void Button9(bool v) override { Button(9, v); }
    void Button10(bool v) override { Button(10, v); }
    void Button12(bool v) override { Button(12, v); }
    void Button13(bool v) override { Button(13, v); }
    void Button16(bool v) override { Button(16, v); }
    void Label102(bool isActive) override { show(kPlanLabel, isActive); }
    void SetButtonState(int32_t id, int32_t state) override;
    int32_t GetButtonState(int32_t id);
    void OnFunction(int32_t code) override;

    EntryCall OnCloseInvoke;
    EntryCall OnChange;
    EntryCall OnEquip;
    std::string Tip;

    // --- read back
    const Entry& ItemData() const { return _itemData; }
    const Resources& ConsumeList() const { return _consumeList; }
    const std::string& SuccessRatio() const { return _succesRatio; }
    bool IsOpen() const { return isOpen; }
    bool IsOpening() const { return isOpening; }
    engine::Ref<ConsumableTemplateContrl> BottomConsume() const { return _contrl; }
    engine::Ref<ConsumableTemplateContrl> ForgeConsume() const { return forgeContrl_; }

    void OnBack() override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void show(int32_t id, bool visible);
    void text(int32_t id, const std::string& value);
    void bindCell(engine::Ref<ItemData6>& cell, bool& loading, int32_t mount, const Entry& entry);
    void togglePanel(bool recastTitle);
    void finishPanel(bool opened);
    void close();
    void hint(int32_t textId, bool ownRows);
    void handOver(int32_t eventId);
    void pickContact();
    void showForgeCost();
    int32_t targetUser() const;
    int32_t instanceId() const;
    bool identifiable() const;

    Entry _itemData;
    Entry recast_;
    Resources _consumeList;
    Resources bottomCosts_;
    engine::Ref<ConsumableTemplateContrl> _contrl;
    engine::Ref<ConsumableTemplateContrl> forgeContrl_;
    std::string _succesRatio;
    std::optional<int32_t> _userId;
    engine::Ref<ItemData6> _item, _item1;
    bool itemLoading_ = false, item1Loading_ = false;
    bool contrlLoading_ = false, forgeLoading_ = false, pickerLoading_ = false;
    int32_t contrlParent_ = 0;
    bool isOpen = false, isOpening = false;
    bool closing_ = false;
};

void RegisterGodheadOpertaionView();

}  // namespace qx::features::generals
