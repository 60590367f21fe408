#pragma once
// The mount page of the character screen: the current mount with its description lines, icons,
// experience bar, skills and upgrade cost; upgrading once or automatically, and the addition
// panel with the mount's bonus summary.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "features/gear/character/AutoTrain.h"
#include "framework/QXRefThriftBehaviour.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/SkillUpgradeTipSeams.h"
#include "ui/framework/SupportWindowBackButtonView.h"
#include "ui/toolkit/CostBar.h"

namespace com::tolvo::messages {
class QX8_GeneralSkillResponse;
class QX8_MountsAllResponse;
class QX8_MountsResponse;
class QX8_MountsSkinResponse;
}  // namespace com::tolvo::messages

namespace qx::features::gear {

// A block of bonus text: one text as it came (Init), or one label per line under element 3
// cloned from element 1 with a title in element 2 (InitNew, SetTitle).
class MountAddPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t Template = 6802202;
    static constexpr int32_t kText = 1, kTitle = 2, kLines = 3;
    static constexpr int32_t kOpening = 1000, kClosing = 1001;
    std::string desc;
    std::vector<engine::Ref<engine::GameObject>> labels;

    void Init(const std::string& text);
    void InitNew(const std::string& text);
    void SetTitle(const std::string& title);
    // Plays the closing group, then hides the panel.
    void Hide();
    // Shows it, or keeps it open when it is still closing.
    void Show();
    bool isClosing = false;

  protected:
    void _OnEable() override;
};

using SkinPtr = std::shared_ptr<com::tolvo::messages::QX8_MountsSkinResponse>;
class MountListPanel;

// A skin card: 1 name, 2 icon (grey while locked), 3 in-use mark, 4 locked mark.
class MountSkinItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kIcon = 2, kWorn = 3, kLocked = 4;
    SkinPtr MountsSkinResponse;
    engine::Ref<MountListPanel> Parent;
    Callback<void(MountSkinItem&)> OnSelectItem;

    void Init(const SkinPtr& skin);
    void UpdateData(const SkinPtr& skin);
    void OnFunction();
};

// The mount's skins as cards under 1 (copies of 10), the selected one's model under 5, its
// description 3 and price 2; 200 unlock, 201 put on, 202 in use; 4 the unlock effect.
class MountListPanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t Template = 6802201;
    static constexpr int32_t kCards = 1, kPrice = 2, kDesc = 3, kEffect = 4, kModel = 5;
    static constexpr int32_t kScroll = 6, kCard = 10, kMarker = 100, kUnlock = 200, kWear = 201;
    static constexpr int32_t kWorn = 202, kFixedCards = 6;
    static constexpr int32_t kOpening = 1000, kClosing = 1001;
    static constexpr float kEffectSeconds = 0.6f;

    std::vector<engine::Ref<MountSkinItem>> mountSkins;
    CostBar contrl;
    engine::Ref<MountSkinItem> current;
    std::map<int32_t, engine::Ref<engine::GameObject>> planModelDcit;
    int32_t currentModelId = 0;
    bool IsLoading = false;

    void Init(const std::vector<SkinPtr>& skins);
    void BindData(MountSkinItem& item, const SkinPtr& skin);
    void SelectItem(MountSkinItem& child);
    void ButtonState();
    void UpdateData(const SkinPtr& skin);
    void UpdateMountState(const std::vector<SkinPtr>& skins);
    void OnFunction(int32_t code);
    // Forgets the selection, plays the closing group, then hides the panel.
    void Hide();
    // Shows it, or keeps it open when it is still closing.
    void Show();
    bool isClosing = false;

  protected:
    void _OnAwake() override;
    void _OnEable() override;

  private:
    engine::Ref<MountSkinItem> cardOf(const SkinPtr& skin);
    void showModel();
};

// A skill cell: 4 icon, 5 name; grey while the skill is not activated.
class MountSkillItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 4, kName = 5;
    std::shared_ptr<com::tolvo::messages::QX8_GeneralSkillResponse> SkillResponse;
    Callback<void(MountSkillItem&)> ClickItem;
    bool IsNotActive = false;

    void FillData(const std::shared_ptr<com::tolvo::messages::QX8_GeneralSkillResponse>& skill);
    void OnFunction();
};

class MountView1 : public QXRefThriftBehaviour<com::tolvo::messages::QX8_MountsAllResponse> {
  public:
    static constexpr int16_t kResponse = 324, kWarning = 27;
    static constexpr int32_t kPanelMount = 1, kSkillTemplate = 2, kCostMount = 4, kIcon = 10;
    static constexpr int32_t kNextIcon = 11, kLines = 50, kLineTemplate = 51, kName = 101;
    static constexpr int32_t kExp = 104, kChances = 105, kSkinMark = 106, kFirstSkill = 200;
    static constexpr int32_t kBar = 300, kParticles = 400, kAdvance = 401;
    static constexpr int32_t kCountText = 1005;
    static constexpr int8_t kState = 0, kUpgrade = 1, kSkins = 2, kUnlockSkin = 3, kAdditions = 4;
    static constexpr int8_t kSkillUpgrade = 5, kWearSkin = 6;
    static constexpr float kBarSeconds = 0.2f, kAdvanceSeconds = 0.6f;

    std::shared_ptr<com::tolvo::messages::QX8_MountsResponse> response;
    CostBar contrl;
    engine::Ref<MountAddPanel> mountAddPanel;
    engine::Ref<MountListPanel> mountListPanel;
    std::vector<engine::Ref<MountSkillItem>> mountSkillItems;
    std::vector<engine::Ref<QXRefData>> att1;
    engine::Ref<MountSkillItem> skillItem;
    // The generals' skill-upgrade tip (under element 1) once loaded.
    engine::Ref<ISkillUpgradeTip> skillTip;
    AutoTrain autoTrain;
    int32_t mountImage = 0, mountId = 0;
    bool upLv = false;

    void ComponentLoadFinish(const std::string& param);
    void ComponentCachePush(const std::string& param);
    void OnFunction(int32_t code);
    void FillData();
    // The upgrade the buttons send now; none before the first answer.
    std::optional<AutoTrain::Step> TrainStep();
    void SkillClick(MountSkillItem& item);
    // The tip's upgrade: the pressed cell's skill of the current mount.
    void SkillBttonClick();
    // For the template: stops the particles at element 400 with their children.
    void StopParticle();

  protected:
    void _OnAwake() override;
    void _OnDisable() override;
    void _OnDestroy() override;
    void _OnInit() override;
    bool _OnProcessTBase(const std::shared_ptr<thrift::Record>& record) override;

  private:
    void greySkillElements(const com::tolvo::messages::QX8_GeneralSkillResponse& skill);
    void showSkinMark(int32_t image);
    bool addPanelLoading_ = false, skillTipLoading_ = false, listLoading_ = false;
};

void RegisterMountView();

}  // namespace qx::features::gear
