#pragma once
// The card flip: face-down cards under a target picture. A tap spends a flip and asks the server
// to turn the card; the answer turns it (a lucky open on the target picture) or, for a match,
// names every card of the match. Flips can be bought, the cards dealt again, and a countdown
// shows the time left. The server decides every outcome.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "protocol/LinkupInfo.h"
#include "protocol/QX8_ActivityLinkupResponse.h"
#include "protocol/QX8_ResourceResponse.h"
#include "rx/Disposable.h"
#include "ui/framework/QXSceneViewer.h"
#include "ui/framework/ShopSeams.h"

namespace qx::features::activity {

class TurnCardItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kFace = 1, kFade = 2, kLight = 101;
    static constexpr int32_t kLucky = 50, kBad = 51, kTurnBack = 52, kSuccess = 100;

    std::shared_ptr<com::tolvo::messages::LinkupInfo> Resp;
    std::function<void(engine::Ref<TurnCardItem>)> OnClickCard;
    engine::Ref<engine::GameObject> _effect;

    void Init(const std::shared_ptr<com::tolvo::messages::LinkupInfo>& info);
    void SuccessLink();
    void LuckyOpen(std::function<void()> onDone);
    void BadOpen(std::function<void()> onDone);
    void UpdateImage();
    void LightInstance();
    void CardReset(int32_t bgImg);
    void EnableCardCollider(bool on);
    bool Enabled();
    void OnFunction(int32_t key) { _OnFunction(key); }

  protected:
    void _OnFunction(int keyEvent) override;

  private:
    void Play(int32_t group, std::function<void()> onDone);
};

class TurnCardView : public QXSceneViewer<com::tolvo::messages::QX8_ActivityLinkupResponse> {
  public:
    static constexpr int32_t SceneId = 97213;
    static constexpr int32_t kGrid = 1, kCard = 2, kTarget = 100, kTurns = 101, kBack = 200,
                             kMessage = 300, kCountdown = 400, kHelp = 600, kBuy = 601,
                             kRefreshes = 602, kRedeal = 603;
    static constexpr int32_t kBuyPanel = 6024201, kRedealBadge = 300500;
    // Parts of the buy panel: flips left, the cost, flips that may be bought, the currency's
    // icon and the player's amount of it.
    static constexpr int32_t kPanelTurns = 7, kPanelCost = 8, kPanelMax = 9, kPanelIcon = 10,
                             kPanelOwned = 11;
    static constexpr int32_t kPanelTurnsFormat = 7103, kPanelMaxFormat = 7104,
                             kPanelCostFormat = 7105;
    static constexpr int32_t kTimeFormat = 7102, kTurnsFormat = 7058, kRefreshFormat = 7051,
                             kRedealIcons = 21103, kRedealFree = 62771, kRedealPaid = 62772,
                             kRedealAsk = 6276, kTurnedHint = 6275, kNoTurnsHint = 6277,
                             kHelpTitle = 62773;
    static constexpr int8_t kTurn = 1, kBuyFlips = 2, kRedealKind = 3;
    // A tap or a re-deal that gets no answer frees the cards after this long.
    static constexpr float kAnswerTimeout = 10.f;

    std::optional<int32_t> _backgroundImg;
    int32_t _buyMaxCount = 0;
    std::shared_ptr<com::tolvo::messages::QX8_ResourceResponse> _cost;
    std::string _helpContent;
    int32_t _refreshCount = 0;
    int32_t _targetBgImg = 0;
    int32_t _targetImg = 0;
    int32_t _time = 0;
    int32_t _turnNum = 0;
    std::string _mineIntegral;
    int32_t _resIcon = 0;
    engine::Ref<TurnCardItem> currentClick;
    std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::LinkupInfo>>> linkupInfos;
    std::vector<engine::Ref<TurnCardItem>> turnCardItems;

    void FillCardData();
    // Whether the answer turned a card on show (the cards are or will be free again).
    bool UpDataCardData(
        const std::shared_ptr<std::vector<std::shared_ptr<com::tolvo::messages::LinkupInfo>>>&
            list);
    void RestCards();
    void EnableCards(bool on);
    void OnCardClick(const engine::Ref<TurnCardItem>& card);
    engine::Ref<TurnCardItem> Card(int32_t id);
    bool AwaitingAnswer() const { return awaiting_; }
    void OnFunction(int32_t key) { _OnFunction(key); }
    // Key 100: the shop's quantity panel choosing how many flips to buy.
    void OpenBuyPanel();
    // The panel's cost text for n flips.
    std::string CostText(int32_t n) const;

  protected:
    void _OnInit() override;
    void _OnDestroy() override;
    void _OnFunction(int keyEvent) override;
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;
    void HandleGotoMsg(const std::string& msg) override;

  private:
    void StartCountdown();
    void CountDown();
    void ShowRedealBadge();
    void AskRedeal();
    void Await(int8_t kind);
    void Release(const char* why);
    void AddCost();
    void RemoveCost();
    rx::DisposablePtr countdown_, answerTimeout_;
    void SetUpBuyPanel(engine::GameObject& panel, IQuantityPanel& quantity);
    bool awaiting_ = false;
    int8_t awaitedKind_ = 0;
    bool costShown_ = false;
    bool buyLoading_ = false;
};

void RegisterTurnCardView();

}  // namespace qx::features::activity
