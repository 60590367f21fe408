#pragma once
// A general's godheads on the detail screen: two slots, each opening the godhead pop-up or the bag
// of the godheads that could fill it. The bag lists the wearable ones first and tells, for each
// other one, the first limit the general does not meet.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_ArtifactMakeResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_WuQiBagResponse.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ItemData6;
}

namespace qx::features::generals {

using GodheadPtr = std::shared_ptr<com::tolvo::messages::QX8_WuQiBagResponse>;

enum class GodHeadWeaponPart : int32_t { None = 0, Right = 1, Left = 2 };

namespace generalgodhead {
// The wearing limits of one godhead; an empty list is no limit.
struct GodheadLimit {
    int32_t InstanceId = 0;
    std::vector<int32_t> NeedGeneralIds, NeedBodyParts, NeedSex, NeedSoldiersId;
};
// The four ";"-separated limit texts of the godhead's detail (empty parts skipped).
GodheadLimit ParseLimit(const com::tolvo::messages::QX8_WuQiBagResponse& godhead);

// Who would wear it, and where.
struct Wearer {
    int32_t GeneralId = 0, GeneralLv = 0, GeneralSex = 0, GeneralSoldier = 0, Part = 0;
};
bool MeetGeneral(const GodheadLimit* limit, const Wearer& w);
bool MeetBodyPart(const GodheadLimit* limit, const Wearer& w);
bool MeetSexs(const GodheadLimit* limit, const Wearer& w);
bool MeetSoldiers(const GodheadLimit* limit, const Wearer& w);
bool CanEquip(const GodheadLimit* limit, const Wearer& w);
int32_t RequiredLevel(const GodheadPtr& godhead);

using Limits = std::map<int32_t, GodheadLimit>;
// The bag's order: wearable now, then level met but limited, then level not met; within each,
// by required level and then quality, highest first.
std::vector<GodheadPtr> Order(std::vector<GodheadPtr> godheads, const Wearer& w,
                              const Limits& limits);
}  // namespace generalgodhead

// One slot of the page (element 1 or 2): the worn godhead, or the empty slot.
class GeneralGodheadItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kName = 2, kButton = 4, kWorn = 5, kWornParts = 6,
                             kEmpty = 7, kFrame = 9, kEmptyMark = 10, kChange = 11;
    static constexpr int32_t kEffect = 8;
    static constexpr int32_t kOpen = 100, kFill = 101, kTakeOff = 102, kReplace = 103;
    static constexpr int32_t kFrames = 1000141, kEmptyText = 6248;
    static constexpr int8_t kOpLook = 21;

    GodheadPtr Resp;
    // From the template.
    int32_t part = 0;
    std::function<void(const GodheadPtr&, GodHeadWeaponPart, bool)> OnClcikItem;
    std::function<void(const GodheadPtr&)> OnUnEequip;

    void Init(const GodheadPtr& data);
    void PlayerEffect();
    void OnFunction(int32_t key);
    void VisitFields(engine::FieldVisitor& v) override;
};

class GeneralGodheadShowPanel
    : public QXRefThriftBehaviour<com::tolvo::messages::QX8_ArtifactMakeResponse>,
      public IGeneralPage {
  public:
    static constexpr int32_t TemplateId = 16000212;
    static constexpr int32_t kForgeShop = 200, kBagGoto = 201;
    static constexpr int32_t kForgeScene = 1600021202, kBagGotoText = 9020;
    static constexpr int32_t kTitle = 6232, kRecastTitle1 = 6233, kRecastTitle2 = 6234;
    static constexpr int32_t kIdentifyButton = 15;
    static constexpr int16_t kAnswer = 391;
    static constexpr int8_t kOpGeneral = 1, kOpOriginal = 13, kOpEquip = 14, kOpTakeOff = 15,
                            kOpLook = 21;

    GeneralRecordPtr _general;
    GodheadPtr _current;
    GodHeadWeaponPart _part = GodHeadWeaponPart::None;
    GodheadPtr _ident;

    // IGeneralPage
    void SetGeneral(const GeneralRecordPtr& general) override;
    void OnForceground() override {}
    void OnBackground() override {}

    void OpeationData(const GodheadPtr& data, GodHeadWeaponPart part, bool isNoRequset);
    void OpenGeneralGodheadBagView(const GodheadPtr& data);
    void UnEquip(const GodheadPtr& data);
    void OnFunction(int32_t key);
    engine::Ref<GeneralGodheadItem> Slot(int32_t part);

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void bindSlots(int8_t type, const com::tolvo::messages::GeneralArtifactInfo& info);
    void openLook();
};

// One godhead of the bag: its cell, required level, requirement or tip, and name.
class GeneralGodheadBagItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kCell = 1, kLevel = 2, kLimit = 3, kName = 4, kLimitMark = 5;
    static constexpr int32_t kLevelText = 7017;
    static constexpr float kCellScale = 1.3f;

    GodheadPtr Resp;
    std::function<void(const GodheadPtr&)> OnClickItem;

    void Init(const GodheadPtr& resp);
    void LevelColor(engine::Color c);
    void LimitColor(engine::Color c);
    void ShowLimit(bool show);
    void SetLimit(const std::string& tip);
    void OnFunction(int32_t key);
    engine::Ref<ItemData6> Cell() const { return cell_; }

  private:
    engine::Ref<ItemData6> cell_;
    bool cellLoading_ = false;
};

class GeneralGodheadBagView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 1600021201;
    static constexpr int32_t kRows = 3, kRowTemplate = 4;
    static constexpr int32_t kGodheadType = 101, kAllSoldiers = 9999;
    static constexpr int32_t kLevelTip = 50046, kRightTip = 6252, kLeftTip = 6251,
                             kNotAllowed = 6250, kMale = 6255, kFemale = 6254, kGeneralTip = 6253,
                             kWrapped = 10108, kSoldierNames = 10404;
    static constexpr int32_t kTitle = 6232, kChangeTitle = 6249;
    static constexpr int8_t kOpEquip = 14;
    static constexpr const char* kJoin = "、";

    int32_t GeneralId = 0;
    int32_t GeneralLv = 0;
    int32_t GeneralSex = 0;
    int32_t GeneralSoldier = 0;
    GodheadPtr Current;
    GodHeadWeaponPart Part = GodHeadWeaponPart::None;
    engine::Color color1, color2;
    std::vector<GodheadPtr> sortList;
    std::vector<engine::Ref<GeneralGodheadBagItem>> generalGodheadBagItems;

    void FillBagItemData(std::vector<GodheadPtr> itemDatas);
    bool CanEquip(int32_t instanceId) const;
    bool MeetLevel(int32_t instanceId) const;
    bool MeetGeneral(int32_t instanceId) const;
    bool MeetBodyPart(int32_t instanceId) const;
    bool MeetSexs(int32_t instanceId) const;
    bool MeetSoldiers(int32_t instanceId) const;
    std::string GetTip(int32_t instanceId, bool snapping, bool isFormat) const;
    void ClickItem(const GodheadPtr& data);
    const generalgodhead::Limits& LimitDict() const { return _limitDict; }

  protected:
    void _OnStart() override;

  private:
    generalgodhead::Wearer wearer() const;
    const generalgodhead::GodheadLimit* limit(int32_t instanceId) const;
    // Parsed for this opening only: a godhead recast or a later login may carry other limits.
    generalgodhead::Limits _limitDict;
};

void RegisterGeneralGodheadPage();

}  // namespace qx::features::generals
