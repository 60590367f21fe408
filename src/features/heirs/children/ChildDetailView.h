#pragma once
// The heir detail screen (60917) the roster's child cards open: the child's card, first skill,
// power and name over three pages (facts and attributes, the other skills, soul lines).
#include <cstdint>
#include <map>
#include <vector>

#include "features/heirs/children/ChildRules.h"
#include "ui/framework/GeneralStateService.h"
#include "ui/framework/GeneralTipSeams.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/toolkit/QXAttributeItems.h"
#include "ui/toolkit/QXNavigation.h"

namespace qx::features::heirs {

// A skill or soul row: 1 icon, 2 type, 3 name, 4 description.
class ChildDescItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIcon = 1, kType = 2, kName = 3, kDesc = 4;
    void FillData(int32_t icon, const std::string& type, const std::string& name,
                  const std::string& desc);
};

// A page (or the header) of the detail screen: an element table of its own.
class ChildDetailPage : public QXRefBehaviour {};

class ChildDetailInfoView : public QXSceneViewerNoneResponse, public IChildDetailInfoView {
  public:
    static constexpr int32_t SceneId = IChildDetailInfoView::SceneId;
    static constexpr int32_t kHeader = 1, kFirstTab = 100, kLastTab = 199, kPageOffset = 100;
    static constexpr int32_t kCard = 1, kSkillDesc = 100, kSkillIcon = 101, kPower = 102,
                             kName = 103;
    static constexpr int32_t kLevel = 1, kClan = 2, kCategory = 3, kCategorySprite = 4,
                             kRowTemplate = 5, kRows = 6;
    static constexpr int32_t kTypeNames = 10018, kSoulType = 6180;

    std::map<int32_t, engine::Ref<ChildDetailPage>> btnMapp;  // tab index -> page
    std::vector<DescData> _descDatas;
    std::vector<engine::Ref<ChildDescItem>> _generalNotOwnDescs1, _generalNotOwnDescs2;
    std::vector<engine::Ref<AttributeLabelItem>> labelItems;

    void Init(const GeneralRecordPtr& child) override;
    void ButtonClick(int32_t index);
    const ChildRecord& Current() const { return current_; }

  private:
    void BindButton();
    ChildRecord current_;
    engine::Ref<QXGeneralCard> card_;
    std::vector<engine::Ref<UINavigationItem>> tabs_;
};

void RegisterChildDetail();

}  // namespace qx::features::heirs
