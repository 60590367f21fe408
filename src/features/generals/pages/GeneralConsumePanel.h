#pragma once
// The general-soul page's overlay on what souls are consumed for: its description rows, the
// player's generals strongest first (one chosen switches the detail screen to it) and the items
// consumed. It hides on close and keeps its rows for the next opening.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/QX8_GeneralResponse.h"
#include "protocol/QX8_GeneralSoulResponse.h"
#include "protocol/QX8_GeneralSoulSkillResponse.h"
#include "protocol/SoulFullView.h"
#include "ui/framework/GeneralSoulSeams.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace qx {
class ItemData6;
}

namespace qx::features::generals {

class QXGeneralIconItem;

using GeneralPtr = std::shared_ptr<com::tolvo::messages::QX8_GeneralResponse>;

// One description row: label 3.
class GeneralConsumeDescItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kText = 3;
    void Init(const std::string& text);
};

// One soul skill of a general row: 1 name, 2 level, 3 icon texture, 4 the locked mark (the soul
// below the skill's unlock level).
class GeneralSoulSkillRow : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kLevel = 2, kIcon = 3, kLocked = 4;
    std::shared_ptr<com::tolvo::messages::QX8_GeneralSoulSkillResponse> mData;
    void Init(const std::shared_ptr<com::tolvo::messages::QX8_GeneralSoulSkillResponse>& skill,
              const std::shared_ptr<com::tolvo::messages::QX8_GeneralSoulResponse>& soul);
};

// A general row of the consume list: the icon card under element 1 and the soul skills as copies
// of the owner's row template under grid 2; key 100 chooses the row.
class GeneralSoulMiniItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kIconMount = 1, kSkillGrid = 2, kChooseKey = 100;
    static constexpr int32_t kIconTemplate = 100020000;

    engine::Ref<QXGeneralIconItem> Poto;
    engine::Ref<engine::GameObject> spiritSkillItem;
    std::vector<engine::Ref<GeneralSoulSkillRow>> spiritSkillItems;
    std::function<void(engine::Ref<GeneralSoulMiniItem>)> OnClick;

    void SkillTemplate(const engine::Ref<engine::GameObject>& row) { spiritSkillItem = row; }
    void Init(const GeneralPtr& general);
    void Recycle();
    void OnFunction(int32_t keyCode);
    const GeneralPtr& General() const { return general_; }

  protected:
    void _OnDestroy() override;

  private:
    GeneralPtr general_;
    // Each Init's card load; a card arriving for an older Init goes back to its pool.
    uint32_t loadSerial_ = 0;
    bool iconLoading_ = false;
};

class GeneralConsumePanel : public SupportWindowBackButtonView, public IGeneralSoulConsumePanel {
  public:
    static constexpr int32_t kClearedLabel = 1, kShade = 2, kDescList = 10, kDescTemplate = 11;
    static constexpr int32_t kGeneralList = 20, kGeneralTemplate = 21, kSkillTemplate = 22;
    static constexpr int32_t kCostList = 30, kCostTemplate = 31;
    static constexpr int32_t kShowAnim = 1000, kHideAnim = 1001, kHelpKey = 100;

    std::vector<engine::Ref<GeneralConsumeDescItem>> items;
    std::vector<engine::Ref<GeneralSoulMiniItem>> miniItems;
    std::vector<GeneralPtr> sortList;
    std::vector<engine::Ref<ItemData6>> costs;
    std::string helpText;

    // IGeneralSoulConsumePanel
    void Init(const std::shared_ptr<com::tolvo::messages::SoulFullView>& view) override;
    void Show() override;

    void OnFunction(int32_t keyCode);
    void OnClose();
    // Makes the general rows one a frame; the rows made so far stay when it is cut short.
    void FrameInstance(std::vector<GeneralPtr> generals);
    bool Instancing() const { return static_cast<bool>(routine_); }
    bool Closing() const { return closing_; }

  protected:
    void _OnAwake() override;
    void _OnStart() override;
    void _OnEable() override;
    void _OnDisable() override;

  private:
    engine::Ref<GeneralSoulMiniItem> makeRow();
    void setUpRow(const engine::Ref<GeneralSoulMiniItem>& row, const GeneralPtr& general);
    void choose(const engine::Ref<GeneralSoulMiniItem>& row);
    void bindCosts(const std::shared_ptr<com::tolvo::messages::SoulFullView>& view);
    void reposition(int32_t list);
    void coverScreen();
    rx::DisposablePtr routine_;
    bool closing_ = false;
};

// The recruited generals, strongest (fight capacity) first.
std::vector<GeneralPtr> ConsumeOrder(std::vector<GeneralPtr> generals);

void RegisterConsumePanel();

}  // namespace qx::features::generals
