#pragma once
// The military-flag board: the sites joined by lines, the player's piece, chests, the buffs in
// force and those flying in, medicaments, the integral bar with its score boxes, hit points, one
// bag item's count and the game's countdown. A tap asks the server to move (one request at a
// time); the answer moves the piece and opens what the site holds. Every board answer (585)
// reaches it; it acts on its own kinds.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "features/heirs/board/BoardItems.h"
#include "network/GameEventManager.h"
#include "protocol/MilitaryFlagBlockedInfo.h"
#include "protocol/MilitaryFlagBufferInfo.h"
#include "protocol/MilitaryFlagEventInfo.h"
#include "protocol/QX8_MilitaryFlagResponse.h"
#include "state/bag/PlayerBagMgr.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx::features::heirs {

class ChildChessGameEventView;

// A buff as the answers carry it: its id and its record.
struct BuffPair {
    int32_t k = 0;
    std::shared_ptr<bmsg::MilitaryFlagBufferInfo> v;
};

class ChildChessGameView : public QXSceneViewer<bmsg::QX8_MilitaryFlagResponse>,
                           public IPackageUpdateListener<BagRecord> {
  public:
    static constexpr int32_t SceneId = 97315;
    static constexpr int16_t kAnswerType = 585;
    static constexpr int32_t kTeamScreen = 69022, kFightScreen = 69023, kEventScreen = 69024,
                             kPropTaskScreen = 69025, kBossScreen = 69026, kDrawScreen = 69027,
                             kInfoScreen = 69028;
    static constexpr int32_t kSiteTemplate = 1, kPiece = 2, kChestTemplate = 3, kMarkerTemplate = 4,
                             kItemIcon = 5, kItemCount = 6, kBoard = 7, kBuffTemplate = 8,
                             kBuffGrid = 9, kMedicamentTemplate = 10, kMedicaments = 11,
                             kIntegralText = 12, kSurplusText = 13, kFlyParent = 14,
                             kFlyTemplate = 15, kOpenLineMark = 16, kCountdown = 17,
                             kIntegralBar = 18, kScoreBoxTemplate = 19, kScoreBoxAnchor = 20,
                             kSiteAnchor = 100, kLineSprite = 500, kLineColour = 700,
                             kListenItem = 750, kListenSprite = 751, kBuffDetailDelay = 752;
    static constexpr int32_t kTeamCode = 100, kPropTaskCode = 101, kBossCode = 102, kDrawCode = 103;
    // Texts: the item count, the integral, the remaining count, the time-out.
    static constexpr int32_t kItemCountText = 9731513, kIntegralFormat = 9731515,
                             kSurplusFormat = 9731516, kTimeOutText = 6288;
    static constexpr int32_t kConfirmComponent = 50002001, kConfirmPriority = 60;
    static constexpr float flyTime = 0.25f, kBuffGap = 0.3f, kDrawDelay = 0.2f, kDetailGap = 0.25f,
                           kBorder = 0.3f, kSpring = 12.f;
    // A move answer that never comes (a refusal is a warning, not a board answer).
    static constexpr float kMoveTimeOut = 5.f;

    engine::Ref<ChildChessGameAvatar> _ccga;
    int32_t _curSite = 0;
    std::shared_ptr<bmsg::MilitaryFlagEventInfo> _militaryFlagEventInfo;
    int32_t _questType = 0;
    int32_t _curHp = 0, _maxHp = 0;
    bool _openLotteryView = false;
    int32_t _residueTime = 0;
    std::vector<engine::Ref<ChildChessGameScoreBoxItem>> childChessGameScoreBoxItems;
    std::deque<BuffPair> buffs;
    std::deque<BuffPair> _buffQueue;
    engine::Ref<ChildChessGameEventView> _buffDetailView;
    std::vector<engine::Ref<ChildChessGamePositionItem>> _posItems;
    std::map<int32_t, engine::Ref<engine::GameObject>> eventStateDict;
    engine::Ref<ChildChessGamePositionItem> _moveTarget;
    bool _sendToServer = false;
    std::vector<
        std::pair<std::shared_ptr<bmsg::MilitaryFlagBlockedInfo>, engine::Ref<widgets::Sprite>>>
        lineNodes;
    std::map<int32_t, engine::Ref<widgets::Sprite>> _siteAwards;
    std::vector<BuffPair> _list;
    std::vector<engine::Ref<ChildChessGameBuffItem>> _uList;
    std::vector<engine::Ref<ChildChessGameMedicamentItem>> childChessGameMedicamentItems;

    void OnFunction(int32_t code);
    void TapSite(const engine::Ref<ChildChessGamePositionItem>& site);
    void OnTransfer();
    bool CountdownRunning() const { return timer_ != nullptr; }
    bool FlyInRunning() const { return routine_ != nullptr; }
    engine::Ref<ChildChessGamePositionItem> Site(int32_t militaryId) const;

    // Event 7801001: the award animation closed.
    OutPtr CloseRewardView(const InputPtr& input);

    void UpdatePackageNum(int32_t itemNum, int32_t instanceId, int32_t itemId,
                          const BagRecord& item) override;
    void UpdatePackageNum(int32_t itemNum, int32_t itemId, const BagRecord& item) override;

  protected:
    void _OnAwake() override;
    void _OnDestroy() override;
    void _OnInit() override;

  private:
    void buildBoard(const bmsg::QX8_MilitaryFlagResponse& r);
    void clearBoard();
    void placePiece(bool spring);
    void updateLines(const bmsg::QX8_MilitaryFlagResponse& r);
    void colourLine(const std::shared_ptr<bmsg::MilitaryFlagBlockedInfo>& line,
                    const engine::Ref<widgets::Sprite>& sprite);
    void updateChests(const bmsg::QX8_MilitaryFlagResponse& r);
    void bindMedicaments(const bmsg::QX8_MilitaryFlagResponse& r);
    void commonTail(const bmsg::QX8_MilitaryFlagResponse& r);
    void openEvent(bool fightMark);
    void openDialog(int32_t screen, int32_t buttons, bool resolveOnClose);
    void specialEvent();
    void queueBuffs(const bmsg::QX8_MilitaryFlagResponse& r);
    void flyNext();
    void showBuff(const BuffPair& pair, bool now);
    void openBuffDetail(const BuffPair& pair);
    void startCountdown();
    void tick();
    void timeOut();
    void releaseMove(const char* why);
    int32_t listenItem();
    GameEventHandler rewardHandler();

    rx::DisposablePtr timer_, routine_, moveGuard_, drawDelay_;
    std::vector<engine::Ref<engine::GameObject>> made_;
    int32_t listening_ = 0;
    // A buff detail is on its way or open: the next one waits for it.
    bool detailPending_ = false;
};

void RegisterBoardScreen();

}  // namespace qx::features::heirs
