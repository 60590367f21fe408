#pragma once
// Every skill a general can ever gain, grouped by growth line: a line opens at a general level,
// leads by its goto to where its skills are gained, and lists the state of each of them. The
// general mirror caches the lines per general; the page asks for them once and then follows the
// mirror's review event.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/GrowthLineResponse.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_NewGeneralSkillResponse.h"
#include "state/StateValues.h"
#include "state/generals/GeneralMgr.h"
#include "ui/framework/AbstractDialogView.h"
#include "ui/framework/GeneralStateService.h"

namespace qx::features::generals {

using ReviewLine = com::tolvo::messages::GrowthLineResponse;
using ReviewSkill = com::tolvo::messages::QX8_NewGeneralSkillResponse;
using ReviewSkillPtr = std::shared_ptr<ReviewSkill>;

namespace review {
// A two-category line: the first skill's category, then every other skill.
struct Split {
    std::vector<ReviewSkillPtr> first, second;
};
Split SplitCategories(const std::vector<ReviewSkillPtr>& skills);
// Where the highlight frame of a two-category line sits: 102 on the first category when one of
// its skills is in state 2, else 101 on the second, else 100.
int32_t FramePosition(const Split& split);
// A plain line's height: one base height and a cell height per further row (0 columns: one row).
int32_t PlainHeight(int32_t base, int32_t count, int32_t columns, float cellHeight);
// A two-category line's height: 110 a row of five.
int32_t TwoCategoryHeight(int32_t base, int32_t count);
// The two-category frame's height for more than seven skills; `height` otherwise.
int32_t FrameHeight(int32_t height, int32_t step, int32_t count);
// Six hexadecimal digits as a colour; none for anything else.
bool ParseColor(const std::string& hex, float (&rgb)[3]);
}  // namespace review

class QX8GeneralSkillReviewSkillItem : public QXRefThriftBehaviour<ReviewSkill> {
  public:
    static constexpr int32_t kName = 1, kIcon = 2, kBadge = 3, kTypeMark = 4, kType = 5;
    static constexpr int32_t kHidden = 6, kWhole = 8, kDesc = 10;
    static constexpr int32_t kDimColor = 60, kLitColor = 61, kTypeNames = 22004;

    int32_t GeneralId = 0;
    int32_t GrowthId = 0;
    std::string GotoCmd;
    bool IsOpen = false;

    bool IsActived() const;
    void OnFunction(int32_t key);

  protected:
    void _OnInit() override;
};

class QX8GeneralSkillReviewSkillGroup : public QXRefThriftBehaviour<ReviewLine>,
                                        public IUpdateListener<GeneralItemPtr, int32_t>,
                                        public IGeneralUpdateListener {
  public:
    static constexpr int32_t kName = 2, kRequirement = 3, kGoto = 4, kPlain = 5, kBase = 7;
    static constexpr int32_t kCellWidth = 8, kSkillTemplate = 10, kHeight = 11, kTwoCategory = 20;
    // Inside the two-category table.
    static constexpr int32_t kFrame = 1, kFirstList = 11, kSecondList = 12, kFirstName = 21;
    static constexpr int32_t kSecondName = 22, kFrameStep = 50;
    static constexpr int32_t kGuideBase = 1600021900, kRequirementText = 23002;
    static constexpr int8_t kRefitType = 5, kFiveColumnType = 4;

    int32_t GeneralId = 0;
    std::vector<engine::Ref<QX8GeneralSkillReviewSkillItem>> items, items0, items1;
    bool IsOpen = false;
    bool _isRefitSkill = false;
    std::optional<int32_t> _spriteHeight;

    bool IsActived() const;
    int32_t SkillCount() const;
    void UpdateGeneralLevel(int32_t level);
    void OnFunction(int32_t key);

    void UpdateItem(const GeneralItemPtr&, const int32_t&, EUpdateType) override {}
    void UpdateItemList(OrderedMap<int32_t, GeneralItemPtr>&) override {}
    void UpdateGeneralAttribute(const AttributeValue& value, const AttributeValue& oldValue,
                                int32_t generalId, int32_t attribute,
                                AttributeValueType valueType) override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void fill(const engine::Ref<QX8GeneralSkillReviewSkillItem>& item, const ReviewSkillPtr& s);
    void bindTwoCategories(const std::vector<ReviewSkillPtr>& skills);
    void updateRect(const std::vector<ReviewSkillPtr>& skills);
    bool registered_ = false;
};

class QX8GeneralSkillReviewSkillDialog : public AbstractDialogView {
  public:
    static constexpr int32_t kName = 1, kIcon = 2, kBadge = 3, kType = 5, kHidden = 6;
    static constexpr int32_t kDesc = 10, kAction = 11;

    ReviewSkillPtr skill;
    std::string gotoCmd;

    void _OnInit() override;
    void OnFunction(int32_t key);
};

class QX8GeneralSkillReviewPage : public QXRefBehaviour, public IGeneralPage {
  public:
    static constexpr int32_t kCount = 1, kPanel = 10, kLines = 11, kLineTemplate = 100;
    static constexpr int32_t kAnim = 500, kCountText = 23001;
    static constexpr int8_t kFetchAll = 1;
    static constexpr float kRelayout = 0.15f, kScrollBack = 0.1f;

    std::vector<engine::Ref<QX8GeneralSkillReviewSkillGroup>> items;
    GeneralRecordPtr General;

    // IGeneralPage
    void SetGeneral(const GeneralRecordPtr& general) override;
    void Init();
    void UpdateSkillList(const std::shared_ptr<QXGeneralItem::ReviewList>& list);
    int32_t ShownCount() const { return shownCount_; }

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;

  private:
    std::vector<std::pair<int32_t, GameEventHandler>> handlers_;
    int32_t shownCount_ = 0;
    bool scrollHooked_ = false;
};

void RegisterSkillReviewPage();

}  // namespace qx::features::generals
