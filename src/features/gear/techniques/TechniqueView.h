/*
 * Declares a page view, the row component it lists and two pop-up panels, all tied together
 * through state the page owns. The page keeps references to its rows, the selected row and the
 * operation panel, and each row keeps the technique it shows. A row reports a press through its
 * callback, while both pop-ups are separate windows with their own templates and their own closing
 * state. Data enters the page as a QX8_ArtificeResponse or through the game-event style update
 * method.
 */
#pragma once
// The technique page of the character screen: the renown level with its experience bar, a row
// per cached technique (locked behind its prerequisite, red-dotted while the bag holds a
// missing material), the operation panel of an unlocked technique, the renown additions now
// and next, and the summary of every technique's additions.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/Callback.h"
#include "features/gear/character/CharacterView.h"
#include "features/gear/techniques/TechniqueOperationPanel.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "ui/framework/SupportWindowBackButtonView.h"

namespace com::tolvo::messages {
// AttributesAll and RenownInfo appear below only as shared_ptr parameters, so incomplete types are
// enough here; a source file that reads their fields has to include the full headers.
class AttributesAll;
class QX8_ArtificeResponse;
class RenownInfo;
}  // namespace com::tolvo::messages

namespace qx {
class TacticPartAttributeItem;
class TacticsChildAttributeItem;
}  // namespace qx

namespace qx::features::gear {

// One technique row of the page.
class TechniqueItem1 : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kBar = 3, kCount = 4, kRequired = 6, kIcon = 8;
    static constexpr float kTweenSeconds = 0.25f;

    TechniquePtr Response;
    // Passes the row itself, the same parameter TechniqueView1::SelectItem takes, so the receiver
    // knows which row was pressed without an index.
    Callback<void(TechniqueItem1&)> OnClickItem;
    bool isActive = false;
    int32_t TotalCount = 0, ActiveCount = 0;

    // The parameter isActive hides the field of the same name, here and in Active; inside either
    // body the field is reachable only as this->isActive.
    void Init(const TechniquePtr& data, bool isActive);
    void Active(bool isActive);
    void UpdateData(bool isUpdate);
    void CheckRedDot();
    void OnFunction();
};

class TechniqueAdditionPanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t Template = 6803701;
    static constexpr int32_t kLevel = 1, kNextLevel = 2, kAddition = 3, kNextAddition = 4;
    static constexpr int32_t kLevelText = 7073, kAdditionText = 7062;
    static constexpr int32_t kOpening = 1000, kClosing = 1001;

    void Init(int32_t clv, int32_t a, int32_t b);
    // Plays the closing group, then destroys the panel.
    void OnClose();

  protected:
    void _OnEable() override;

  private:
    // The panel outlives the call to OnClose until the closing group has played, so a second close
    // can arrive in between. The flag belongs to one instance and starts false.
    bool closing_ = false;
};

class TechniqueAllAdditionPanel : public SupportWindowBackButtonView {
  public:
    static constexpr int32_t Template = 6803703;
    static constexpr int32_t kSummary = 1, kChildRows = 6, kPartRows = 7, kChildRow = 8;
    static constexpr int32_t kPartRow = 9, kTable = 10, kSummaryText = 6144;
    static constexpr int32_t kOpening = 1000, kClosing = 1001;

    std::vector<engine::Ref<TacticsChildAttributeItem>> tacticsChildAttributeItem;
    std::vector<engine::Ref<TacticPartAttributeItem>> tacticsPartAttributeItem;

    void Init(const std::shared_ptr<com::tolvo::messages::AttributesAll>& attributesAll);
    void SetData(const std::vector<std::string>& childStrList,
                 const std::vector<std::string>& partStrList);
    // Plays the closing group, then destroys the panel.
    void Close();

  protected:
    // This spelling has to match the base class exactly: with override, renaming it here alone
    // stops the build.
    void _OnEable() override;

  private:
    bool closing_ = false;
};

class TechniqueView1 : public QXRefThriftBehaviour<com::tolvo::messages::QX8_ArtificeResponse> {
  public:
    static constexpr int16_t kResponse = 372;
    static constexpr int32_t kRows = 1, kRow = 2, kLevel = 50, kBar = 51, kExp = 52;
    static constexpr int32_t kLevelUp = 53, kLevelLine = 54, kPanelMount = 1000;
    static constexpr int32_t kLevelText = 6149, kLevelLineText = 7017, kLevelUpBadge = 300203;
    static constexpr int32_t kBagGoto = 9008, kFurtherGoto = 100034;
    static constexpr int8_t kRenown = 1, kRaiseRenown = 2, kAllAdditions = 5;
    // Separate from TechniqueItem1::kTweenSeconds, which is also 0.25; changing one alone makes
    // the two durations differ.
    static constexpr float kTweenSeconds = 0.25f;

    CharacterPageCosts costList;
    std::vector<engine::Ref<TechniqueItem1>> items;
    engine::Ref<TechniqueOpertaionPanel> techniqueOpertaionPanel;
    engine::Ref<TechniqueItem1> currentItem;
    // OpenTechniqueAdditionPanel takes no arguments although TechniqueAdditionPanel::Init needs
    // three integers, so those have to come from state the page already holds. Zero is what stands
    // here before data arrives.
    int32_t currentLv = 0, currentAddition = 0, nextAddition = 0;
    bool canUpLv = false;

    void ComponentLoadFinish(const std::string& param);
    void ViewEnable(const std::string& param);
    void OnFunction(int32_t code);
    void SelectItem(TechniqueItem1& row);
    OutPtr UpdateTechiniqueData(const InputPtr& input);
    void FillData1(const std::shared_ptr<com::tolvo::messages::RenownInfo>& renownInfo,
                   bool isUpdate);
    void OpenTechniqueAdditionPanel();
    void OpenTechniqueAllAdditionPanel(
        const std::shared_ptr<com::tolvo::messages::AttributesAll>& attributesAll);

  protected:
    void _OnAwake() override;
    void _OnEable() override;
    void _OnDisable() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void bindRows(const TechniqueList& list);
    GameEventHandler updateHandler_;
    bool panelLoading_ = false;
};

void RegisterTechniqueView();

}  // namespace qx::features::gear
