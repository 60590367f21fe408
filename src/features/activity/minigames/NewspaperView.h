#pragma once
// The newspaper: the player composes an issue from the plates the server offers, by hand or by a
// random pick of the rest, publishes it, and earns a reward as issues accumulate. Published
// issues show as a history.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Math.h"
#include "framework/QXBaseBehaviour.h"
#include "protocol/NewspaperInfo.h"
#include "protocol/QX8_ResourceResponse.h"
#include "protocol/QX9_NewspaperResponse.h"
#include "ui/framework/QXRefData.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::activity {

// The plates a random pick adds: distinct free plates, no more than the issue still lacks.
std::vector<int32_t> PickPlates(const std::vector<int32_t>& free, int32_t wanted,
                                const std::function<int32_t(int32_t)>& below);

class NewspaperPlateItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kTitle = 1, kMark = 2, kPlate = 3;
    std::function<void(int32_t, engine::Ref<NewspaperPlateItem>)> OnSelect;
    int32_t SelectIdx = 0;

    void Init(int32_t id, const std::string& title);
    bool Chosen();
    void SetChosen(bool on);
    // Open, or greyed and refusing the press (a plate not chosen once the issue is full).
    void SetOpen(bool open);
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnFunction(int keyEvent) override;

  private:
    static constexpr engine::Color kShut{0.69f, 0.69f, 0.69f, 1};
    std::optional<engine::Color> titleColor_;
};

class NewspaperItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kDate = 2, kPlates = 3, kPlate = 400;
    static constexpr int32_t kIcon = 1, kTitle = 2, kReporter = 3, kContent = 4, kSecondIconX = 5,
                             kSecondTitleX = 6, kSecondTitleY = 7;
    std::shared_ptr<com::tolvo::messages::NewspaperInfo> Response;
    std::vector<engine::Ref<QXRefData>> datas;

    void Init(const std::shared_ptr<com::tolvo::messages::NewspaperInfo>& info);
};

class NewspaperView : public QXSceneViewer<com::tolvo::messages::QX9_NewspaperResponse> {
  public:
    static constexpr int32_t SceneId = 97218;
    static constexpr int32_t kHistory = 1, kReward = 2, kRandom = 3, kPublish = 4, kPlates = 6,
                             kLeft = 8, kPlateTemplate = 99, kPreview = 199, kHistoryItem = 200,
                             kHistoryPage = 201, kComposePage = 202, kPlateCount = 20,
                             kFirstMark = 10, kMarkCount = 7, kProgressText = 21, kProgressBar = 22,
                             kHidden = 7, kComposing = 100, kPublished = 101;
    static constexpr int32_t kRewardMark = 2, kRewardAnim = 3, kMarkLit = 2;
    static constexpr int32_t kLeftFormat = 71101, kProgressFormat = 71111, kPublishTexts = 10416;
    static constexpr int8_t kHistoryKind = 0, kPage = 1, kChoice = 2, kPublishKind = 3, kClaim = 4;

    std::vector<std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse>> awards;
    std::vector<engine::Ref<NewspaperItem>> newspaperItems;
    std::map<int32_t, engine::Ref<NewspaperPlateItem>> dicNewspaperPlate;
    std::vector<engine::Ref<NewspaperPlateItem>> plateItems;
    std::vector<int32_t> idxList;
    std::vector<int32_t> selectNewIdxList;
    std::vector<int32_t> selectRandomIdxList;
    int32_t count = 0;
    int32_t rewardState = 0;

    // The plates an issue holds (the template's element 20).
    int32_t N();
    void OnSelectNewspaper(int32_t id, const engine::Ref<NewspaperPlateItem>& plate);
    void RandomPick();
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnInit() override;
    void _OnFunction(int keyEvent) override;

  private:
    void ComposingPage(const com::tolvo::messages::QX9_NewspaperResponse& r);
    void BuildPlates(const com::tolvo::messages::QX9_NewspaperResponse& r);
    void Preview(const com::tolvo::messages::QX9_NewspaperResponse& r);
    void Progress(const com::tolvo::messages::QX9_NewspaperResponse& r);
    void UpdateButtons();
    void ShowLeft(int32_t left);
    void SendChoice();
    void PublishedButton();
    engine::Ref<IQXRefData> RewardBox();
};

void RegisterNewspaperView();

}  // namespace qx::features::activity
