#pragma once
// The nobility screen on its own: the rank columns of the nobility page beside the badge text,
// a tab bar of the character functions, the character model and the badge list panel, which
// closes itself when a badge is worn.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/GameObject.h"
#include "features/gear/nobility/DesignationView.h"
#include "features/gear/nobility/NobilityView.h"
#include "protocol/QX8_NobilityAllResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::gear {

// The badge rows of the nobility screen (rows under 10, copies of 11).
class NobilityListPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kRows = 10, kRow = 11;

    std::vector<engine::Ref<SignetItem>> signetItems;

    void Init(const std::vector<BadgePtr>& badgeList);
    void BindData(const engine::Ref<SignetItem>& item, const BadgePtr& data);
    void ItemClick(SignetItem& row);
    // Shows the panel; one closing stays open instead.
    void Show();
    // Plays the closing (1001), then hides the panel.
    void Hide();
    void UpdateData(const BadgePtr& badge);

  protected:
    void _OnAwake() override;
    void _OnEable() override;

  private:
    bool closing_ = false;
};

class NobilityView : public QXSceneViewer<com::tolvo::messages::QX8_NobilityAllResponse>,
                     public NobilityColumns {
  public:
    // Ours: the screen's template and scene row, and its tab bar component.
    static constexpr int32_t SceneId = 97701, kTabBar = 97702;
    static constexpr int32_t kModelTemplate = 1000000, kPanel = 1;
    static constexpr int32_t kTabGroup = 15, kActiveTab = 5, kTabName = 3;
    static constexpr float kBarOffsetY = 392.f;
    static constexpr int8_t kBadgeList = 3, kBadgeAction = 4, kBadgeWorn = 5;

    NobilityView() : NobilityColumns(true) {}

    std::shared_ptr<com::tolvo::messages::QX8_NobilityAllResponse> resp;
    engine::Ref<engine::GameObject> _model;

    void OnFunction(int32_t code);
    void UINavigationComponent(UINavigation& navigation) override;
    engine::Ref<NobilityListPanel> Panel();

  protected:
    void _OnStart() override;
    void _OnInit() override;
    engine::Ref<IQXRefData> ColumnsTable() override { return RefData(); }
    std::weak_ptr<const void> ColumnsToken() const override { return Token(); }

  private:
    void loadModel();
    void showPanel(IQXRefData& table);
};

void RegisterNobilityScreen();

}  // namespace qx::features::gear
