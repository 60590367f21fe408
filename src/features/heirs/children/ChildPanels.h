#pragma once
// The heir screen's right panels: the basic panel, which asks for a child's development data
// (232 kind 0) and hands each answer to its cultivation and star-up sub-panels, keeping what the
// ability study needs; and the total panel (232 kind 7).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "features/heirs/children/ChildRules.h"
#include "features/heirs/children/ChildView.h"
#include "framework/QXRefThriftBehaviour.h"
#include "protocol/QX8_ChildrenResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/UpdateGeneralAttributeResponse.h"
#include "ui/toolkit/QXAttributeItems.h"

namespace qx::features::heirs {

class ChildCultivatePanel;
class ChildUpStarPanel;
namespace hmsg = com::tolvo::messages;
using ResourceList = std::vector<std::shared_ptr<hmsg::QX8_ResourceResponse>>;
using AttributeList = std::vector<std::shared_ptr<hmsg::UpdateGeneralAttributeResponse>>;
// Master general id to the ability ids studied from that master.
using SkillDict = OrderedMap<int32_t, std::shared_ptr<std::vector<int32_t>>>;

// The ability study screen (60913) as the basic panel hands it what it kept.
class IChildStudyView {
  public:
    static constexpr int32_t SceneId = 60913;
    virtual ~IChildStudyView() = default;
    virtual void SetStudyData(std::shared_ptr<ResourceList> topResources,
                              std::shared_ptr<SkillDict> serverSkills, std::string studyLimit) = 0;
    virtual void Init(const ChildRecord& child) = 0;
};

// "+" and the value of an attribute row: a whole value through the short form, else its text;
// empty when none is set.
std::string AttributeValueText(const hmsg::UpdateGeneralAttributeResponse& a);
// The value alone: the short form of a whole value, else its text; empty when none is set.
std::string AttributeValuePlain(const hmsg::UpdateGeneralAttributeResponse& a);

class ChildBasicPanel : public QXRefThriftBehaviour<hmsg::QX8_ChildrenResponse>,
                        public IChildRightPanel {
  public:
    static constexpr int32_t TemplateId = 97311;
    static constexpr int32_t kCultivate = 1, kStarUp = 2, kDefaultTrigger = 3, kStarUpTrigger = 4,
                             kEntryTween = 100;
    static constexpr int32_t kCultivateCode = 100, kStarUpCode = 101;
    static constexpr int32_t kStudyScreen = 60913;

    std::shared_ptr<ResourceList> topResourceList;
    std::shared_ptr<SkillDict> skillDict = std::make_shared<SkillDict>();
    std::string limitJson;

    void Init(const ChildRecord& child) override;
    void PlayAnimation() override;
    void OnFunction(int32_t code);
    const ChildRecord& Current() const { return current_; }
    engine::Ref<ChildCultivatePanel> Cultivate();
    engine::Ref<ChildUpStarPanel> StarUp();
    bool Answered() const { return answered_; }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    // The sub-panel's tab on show stands greyed as the chosen one; the other is pressable.
    void markChosenTab(int32_t code);
    GameEventHandler CardAnimationHandler();
    OutPtr OnCardAnimation(const InputPtr&);
    void openStudy();
    ChildRecord current_;
    bool answered_ = false;
};

class ChildTotalShowPanel : public QXRefThriftBehaviour<hmsg::QX8_ChildrenResponse>,
                            public IChildRightPanel {
  public:
    static constexpr int32_t TemplateId = 97312;
    static constexpr int32_t kLevel = 1, kClan = 2, kCategory = 3, kCategorySprite = 4,
                             kRowTemplate = 5, kRows = 6;
    std::vector<engine::Ref<AttributeLabelItem>> attributeLabelItems;

    void Init(const ChildRecord& child) override;
    void PlayAnimation() override {}

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;
};

// Level, clan name, category name and sprite of a child on four elements.
void ShowChildFacts(IQXRefData& t, const hmsg::QX8_GeneralResponse& child, int32_t level,
                    int32_t clan, int32_t category, int32_t sprite);
// Attribute rows "name:" / "+value".
void BindAttributeRows(IQXRefDataBehaviour& owner, int32_t list, int32_t row,
                       std::vector<engine::Ref<AttributeLabelItem>>& rows,
                       const AttributeList& attributes);

void RegisterChildPanels();

}  // namespace qx::features::heirs
