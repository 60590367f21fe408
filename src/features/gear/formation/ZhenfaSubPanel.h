#pragma once
// The selected formation's side panel on the formation page: name, level, bonus lines, stars,
// experience and upgrade cost, and the team as five positions (general cards, then empty
// slots) that open the multi-team editor; it plays an upgrade's and a team save's changes.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/Callback.h"
#include "features/gear/formation/CountUps.h"
#include "features/gear/formation/ZhenfaView.h"
#include "ui/toolkit/CostBar.h"

namespace qx {
class EmptyItem;
class QXGeneralCard;
}  // namespace qx

namespace qx::features::gear {

class ZhenfaSubPanel : public QXRefBehaviour {
  public:
    static constexpr int32_t kAdd2 = 98, kLevel = 99, kAdd3 = 100, kBar = 102, kExp = 103;
    static constexpr int32_t kAdd1 = 104, kRow = 105, kBattle = 106, kName = 107;
    static constexpr int32_t kFirstStar = 150, kLastStar = 155, kStarLevel = 156, kStarText = 157;
    static constexpr int32_t kCostMount = 158, kEmpty = 200, kFloats = 90;
    static constexpr int32_t kFloatTemplate = 88888, kIconTemplate = 100020000;
    static constexpr int32_t kAdd2Text = 7116, kLevelText = 7115, kAdd3Text = 7114;
    static constexpr int32_t kStarLevelText = 7052, kCountText = 1005, kExpPrefix = 6129;
    static constexpr int32_t kTeamSize = 5;
    static constexpr float kInitSeconds = 0.25f, kFillSeconds = 1.f, kUpgradeSeconds = 0.3f;
    static constexpr float kExpShare = 0.2f, kIconScale = 1.2f;
    static constexpr int32_t kOpening = 1000, kClosing = 1001;

    std::vector<engine::Ref<QXGeneralCard>> tempCache;
    std::vector<engine::Ref<EmptyItem>> emptyItems;
    CostBar contrl;
    engine::Ref<engine::GameObject> source;
    Callback<void()> OnEditorTeam;
    engine::Ref<ZhenfaItem> currentZhenfaItem;
    CountUps countUps;

    void Init(ZhenfaItem& uItem);
    void FillRightPanelData(const FormationPtr& data, bool isInit);
    void UpdateRightPanelData1(const FormationPtr& newData, const FormationPtr& oldData,
                               const std::shared_ptr<std::vector<int64_t>>& fvs);
    void StartChangeAnimation(const FormationPtr& oldData, const FormationPtr& newData);
    void _OnFunction(int keyEvent) override;
    void OnFunction(int32_t key) { _OnFunction(key); }
    // Plays the closing group, then hides the panel.
    void Hide();
    // Shows it, or keeps it open when it is still closing.
    void Show();
    bool isClosing = false;
    void Update() override;
    // The general cards of the row shown now, in row order.
    std::vector<engine::Ref<QXGeneralCard>> ShownIcons() const;

  protected:
    void _OnAwake() override;
    void _OnEable() override;

  private:
    void fillStars(int32_t starLevel, int32_t starIcon, int32_t last);
    void fillEmpty(int32_t count, bool moveToEnd);
    void floatGains(const std::shared_ptr<std::vector<int64_t>>& fvs);
    void editorTeam();
};

void RegisterZhenfaSubPanel();

}  // namespace qx::features::gear
