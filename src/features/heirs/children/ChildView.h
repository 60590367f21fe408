#pragma once
// The heir screen: a tabbed host over function group 36 showing one child at a time, its left
// panel (portrait card, first skill, fight power, name) and the right panel of the tab shown,
// which it talks to through IChildRightPanel. The goto that opens it carries the child's id.
#include <cstdint>
#include <string>

#include "features/heirs/children/ChildRules.h"
#include "network/GameEventManager.h"
#include "state/embattle/DiffAttributeMgr.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/toolkit/QXNavigationView.h"

namespace qx::features::heirs {

// A right panel of the heir screen.
class IChildRightPanel {
  public:
    virtual ~IChildRightPanel() = default;
    // Binds the panel to a child: on every show and every switch of child.
    virtual void Init(const ChildRecord& child) = 0;
    virtual void PlayAnimation() = 0;
};

class ChildLeftPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t TemplateId = 6091202;
    static constexpr int32_t kCard = 1, kSkillDesc = 100, kSkillIcon = 101, kPower = 102,
                             kName = 103;
    static constexpr int32_t kRenameCode = 100;
    static constexpr int32_t kCardTemplate = 100030004;
    // GeneralAttribute ids of the name and the fight power.
    static constexpr int32_t kNameAttribute = 22, kPowerAttribute = 31;

    void Init(const ChildRecord& child);
    void OnFunction(int32_t code);
    // Called by the template when the entry animation ends.
    void OnAnimationFinish();
    const ChildRecord& Current() const { return current_; }
    engine::Ref<QXGeneralCard> Card() const { return card_; }

  protected:
    void _OnDestroy() override;

  private:
    void bindCard();
    void onAttribute(int32_t attribute, AttributeValueType type, const AttributeValue& value);
    ChildRecord current_;
    engine::Ref<QXGeneralCard> card_;
    bool cardLoading_ = false;
};

class ChildView : public NavigationView, public IDiffAttributeListener {
  public:
    static constexpr int32_t SceneId = 97301;
    static constexpr int8_t kTabs = 36;
    static constexpr int32_t kTabTemplate = 1000003;
    static constexpr int32_t kItemParent = 1, kLeftMount = 100, kComponentParent = 101,
                             kCardTween = 300;
    static constexpr int32_t kPrevCode = 101, kNextCode = 102;

    int8_t ConfigureID() override { return kTabs; }
    int32_t NavigationItemTemplateID() override { return kTabTemplate; }
    engine::Ref<engine::Transform> ItemParent() override;
    engine::Ref<engine::Transform> ComponetParent() override;
    void NavigationItemPostProcess() override;
    void LoadPanelFinish(const engine::Ref<engine::GameObject>& currentPanel) override;
    void HandleGotoMsg(const std::string& msg) override;
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;
    void UpdateDiffAttribute(DiffAttribute& diff) override;

    void Init(const ChildRecord& child);
    void OnFunction(int32_t code);

    const ChildRecord& Current() const { return current_; }
    engine::Ref<ChildLeftPanel> LeftPanel() const { return leftPanel_; }
    IChildRightPanel* CurrentRightPanel() const;
    bool NeedPlayAnimation() const { return needPlayAnimation_; }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    GameEventHandler CardAnimationHandler();
    OutPtr OnCardAnimation(const InputPtr&);
    void step(int by);

    ChildRecord current_;
    engine::Ref<ChildLeftPanel> leftPanel_;
    engine::Ref<engine::GameObject> rightPanelObject_;
    bool leftPanelLoading_ = false;
    bool needPlayAnimation_ = false;
};

// A small animated panel: plays group 500 when enabled; back plays 501 and then goes.
class ChildInfoPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kOpen = 500, kClose = 501;
    void Init() {}
    void OnBack() override;

  protected:
    void _OnEable() override;
};

// Sets the new-tag context (the child whose tabs' marks are meant); 0 clears it.
void SetNewTagExtraId(int32_t id);
// The child's card under the element: an existing card there, else one from the pool.
void PlaceChildCard(IQXRefData& table, int32_t mount, const engine::Object& owner,
                    Callback<void(engine::Ref<QXGeneralCard>)> onCard);

void RegisterChildView();

}  // namespace qx::features::heirs
