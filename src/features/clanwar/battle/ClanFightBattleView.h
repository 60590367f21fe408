#pragma once
// The battle on one point of the war map, or on one dungeon instance (68071): the point's
// header, the attackers' and defenders' waiting queues, the running totals, and the buttons
// that send, recall and ask for help. Its state comes from the controller's battle feed. Once the
// template asks for the line presentation (`OnPreload`), the feed's actions play on fight lines
// of troop cards; until then the screen plays them headless each frame (the roles take each
// action's forces and places), so the queue never grows without end.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "features/clanwar/battle/ClanFightBattleTroopItem.h"
#include "features/clanwar/controller/ClanFightCtrl.h"
#include "framework/QXBaseBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/ClanFightPointResponse.h"
#include "protocol/TroopsAction.h"
#include "rx/Disposable.h"
#include "shell/mainui/MiniChatLoan.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ResourceTemplateContrl;
}

namespace com::tolvo::messages {
class ClanFightPointLeader;
}

namespace qx::features::clanwar {

class ClanFightBattleView;

class ClanFightMap;
class ClanFightBattleLineView;

// A leader's card on the battle screen: part 1 shown while it holds a leader, the name (part 2)
// in the colour of the leader's clan type, the head icon (3).
class ClanFightBattlePlayerCard : public QXRefBehaviour {
  public:
    static constexpr int32_t kPart = 1, kName = 2, kIcon = 3, kClanColours = 70005;
    int32_t UserId = 0, HeadIcon = 0;
    std::string Name;
    void Set(const std::shared_ptr<com::tolvo::messages::ClanFightPointLeader>& leader);
    // No leader: user 0, icon 0, no name, part 1 hidden.
    void Clear();
};

class ClanFightBattleView : public QXSceneViewer<com::tolvo::messages::ClanFightPointResponse>,
                            public IClanFightBattleView {
  public:
    using Record = com::tolvo::messages::ClanFightPointResponse;
    static constexpr int32_t SceneId = 68071, ResultSceneId = 68080;
    // Elements.
    static constexpr int32_t kName = 1, kNpcBar = 2, kNpcText = 3, kFlag = 4, kCoolDown = 5,
                             kDescription = 11, kGarrisonName = 12, kGarrisonTroops = 13,
                             kNpcPanel = 14, kGarrisonPanel = 15, kFightingDesc = 16,
                             kAttackLeader = 20, kDefendLeader = 21, kNoDefendLeader = 22,
                             kPointParts = 40, kDungeonParts = 41, kPointParts2 = 60,
                             kClanName = 72, kAttackers = 100, kDefenders = 200,
                             kItemTemplate = 1000, kOwnAttack = 101, kOwnDefend = 201,
                             kAttackEmpty = 103, kDefendEmpty = 203, kHelp = 204, kHelpTime = 205,
                             kAttackTotal = 302, kDefendTotal = 402, kGuideHidden = 987,
                             kAttackPanel = 99, kDefendPanel = 199;
    // Constants.
    static constexpr int32_t kClanNames = 100022, kPointTitles = 22811, kGarrisonFormat = 22812,
                             kAttackTotalFormat = 22814, kDefendTotalFormat = 22815,
                             kPairFormat = 1005, kPhaseFormats = 22701, kClanFlags = 20708,
                             kSecondSpecial = 22804, kBarbarianPoint = 22803;
    static constexpr int8_t kRecall = 5, kAskHelp = 29, kBarbarianHelp = 6;
    // Special points: captions, the parts they hide, the help text.
    static constexpr int32_t kSpecialCaption = 206, kCaption = 80, kSpecialHidden70 = 70,
                             kSpecialHidden71 = 71, kSpecialHidden61 = 61, kCaptionText = 6218,
                             kBarbarianCaption = 6219, kBarbarianSpecial = 6220,
                             kSecondSpecialText = 6221, kSpecialHelp = 10109;
    static constexpr const char* kHelpTitle = "帮助";
    // The invasion's story (the city's 6807002), told before the first fight on a barbarian point.
    static constexpr int32_t kInvadeStory = 6214, kInvadeTips = 62141;
    // A point of the barbarian kind (ConstDict 22803) or of the second special kind (22804);
    // an unauthored kind names no point.
    static bool IsBarbarianPoint(int32_t pointType);
    static bool IsSecondSpecialPoint(int32_t pointType);
    void OnHelp() override;

    // A map point: the battle of pid, held by clan cid, is asked for.
    void SetData(int32_t pid, int32_t cid);
    // A dungeon instance, given whole.
    void SetDungeonData(const std::shared_ptr<Record>& resp);

    // The first three attack leaders of a dungeon instance.
    static constexpr int32_t kDungeonLeaders = 51, kDungeonLeaderCount = 3;
    static constexpr int32_t kMaps = 500, kPlate = 1001, kGroundImages = 22718, kEvent = 8,
                             kAwardMount = 9, kAwardBox = 42, kAwardTip = 79992;
    static constexpr float kAwardScale = 0.7f;
    void UpdateTotalNum(int32_t attackN, int32_t defendN);
    void UpdateTotalAttackNum(int32_t attackN);
    void UpdateTotalDefendNum(int32_t defendN);
    // The ground image key of the record (dungeon, special point, line count or 200).
    static int32_t GroundKey(const Record& r);
    engine::Ref<ClanFightMap> Map() const { return map_; }
    void TroopAdd(const TroopPtr& troop);
    void TroopAdd(const std::vector<TroopPtr>& troops);
    void TroopOperation(const TroopPtr& troop, bool isAttack, int32_t code);

    TroopPtr GetRoleInFightLine(bool isAttacker, uint8_t lineId, int32_t index) override;
    void ResetBattle() override;

    // ---- the line presentation
    static constexpr int32_t kLines = 10, kLineTemplate = 1002, kRowScales = 30,
                             kLineHeights = 22717, kQueueViews = 13, kMaxLines = 4;
    // Builds the fight lines and starts playing the feed on them; asked before the point's
    // record came, it waits for it.
    void OnPreload();
    bool LinesStarted() const { return preloadAsked_; }
    // The lines stand (or are loading): the feed plays on them, not headless.
    bool LinesBuilt() const { return linesBuilt_; }
    bool LinesReady() const { return mInited; }
    bool Reseting() const { return isReseting; }
    engine::Ref<ClanFightBattleLineView> GetBattleLine(int32_t index) const;
    const std::vector<engine::Ref<ClanFightBattleLineView>>& Lines() const { return lines; }
    engine::Ref<ClanFightBattleTroopItem> GetRole(const RolePtr& role);
    void MoveRoleToFightList(const engine::Ref<ClanFightBattleTroopItem>& item,
                             const ActionPtr& action, std::function<void()> callback);
    void RemoveRoleInReadyList(const engine::Ref<ClanFightBattleTroopItem>& item,
                               const ActionPtr& action, std::function<void()> callback);
    void CreateRoleInFightList(const ActionPtr& action, std::function<void()> callback);
    const std::vector<engine::Ref<ClanFightBattleTroopItem>>& QueueCards(bool attackers) const {
        return attackers ? wrapAttackers : wrapDefenders;
    }

    // ---- folding the queue lists (buttons 300 and 400)
    static constexpr int32_t kFoldAttackers = 300, kFoldDefenders = 400;
    void ButtonAnim(int32_t btnId);
    bool Folded(int32_t btnId) const {
        return btnId == kFoldAttackers ? _lButtonHide : _rButtonHide;
    }

    // ---- the marks of lost neutral troops (element 7)
    static constexpr int32_t kNpcMarks = 7, kNpcMarkUnit = 501061701;
    static constexpr float kNpcMarkStep = 0.3f;
    int32_t NpcMarksShown() const { return npcMarks_; }

    void OnFunction(int32_t keyCode) { _OnFunction(keyCode); }
    void _OnFunction(int keyCode) override;
    void OnBack() override;
    // The display keeps its own layers; its plates follow the screen's.
    void SetLayer(int layer, int level) override;
    // The mini chat sits under element 678 while the battle shows.
    static constexpr int32_t kChatMount = 678;
    bool ChatLent() const { return chat_.Lent(); }

    OutPtr OnUpdatePoint(const InputPtr& input);
    OutPtr OnUpdateBattleRole(const InputPtr& input);
    OutPtr OnUpdateFight(const InputPtr& input);
    void OnUpdate();

    int32_t PointId() const { return pointId; }
    int32_t InstanceId() const { return instanceId; }
    int32_t CdTime() const { return cdTime; }
    int32_t HelpCdTime() const { return helpButtonCDTime; }
    const std::vector<TroopPtr>& Attackers() const { return r_attackers; }
    const std::vector<TroopPtr>& Defenders() const { return r_defenders; }
    int32_t ActionsPlayed() const { return played_; }

  protected:
    void _OnAwake() override;
    void _OnInit() override;
    void _OnDestroy() override;

  private:
    void ShowUIQueue();
    void InitBattle();
    void buildLines();
    void OnAddRole();
    void OnCallUpdate();
    void pollLater();
    void partLoaded();
    void markLostNpcs(int32_t lost);
    void UpdateUIQueue(std::vector<TroopPtr>& list,
                       std::vector<engine::Ref<ClanFightBattleTroopItem>>& items,
                       int32_t listNodeId, int32_t tipsNodeId, bool isDefenders);
    void RefreshSide(bool attackers);
    void UpdateHelpButton();
    void OpenResult();
    void OpenOwnTroops();
    void OpenInvadeStory();
    void PlayFeed();
    bool OwnSide() const;
    std::vector<std::pair<int32_t, GameEventHandler>> Handlers();

    int32_t cdTime = 0;
    int32_t pointId = 0;
    int32_t instanceId = 0;
    int32_t npcNum = 0;
    int32_t helpButtonCDTime = 0;
    int32_t showHelpCDTime = 0;
    bool mCallAddRole = false;
    bool mCallUpdate = false;
    bool resultOpened_ = false;
    bool _loadMapFinish = false;
    int16_t backgroundTextureId = 0;
    engine::Ref<ClanFightMap> map_;
    shell::mainui::MiniChatLoan chat_;
    std::vector<engine::Ref<engine::Transform>> ignoreLayer_;
    // Where the queue panels stood when the screen was made: a refreshed queue shows from its
    // start.
    engine::Vector3 _leftGridInitPos, _rightGridInitPos;
    engine::Vector2 _leftGridOffset, _rightGridOffset;
    void RewindPanel(bool defenders);
    void LoadMap();
    void InitMap();
    void UpdateAwards();
    void UpdatePointEvent();
    void ShowSpecialPoint();
    void ShowLeaders();
    engine::Ref<ClanFightBattlePlayerCard> PlayerCard(int32_t id);
    bool _loadingRpcing = false;
    engine::Ref<ResourceTemplateContrl> rContrl;
    int32_t played_ = 0;
    std::vector<TroopPtr> r_attackers, r_defenders;
    std::vector<engine::Ref<ClanFightBattleTroopItem>> wrapAttackers, wrapDefenders;
    rx::DisposablePtr feed_;
    // The line presentation.
    bool preloadAsked_ = false;
    bool linesBuilt_ = false;
    bool mInited = false;
    bool isReseting = false;
    bool polling_ = false;
    int32_t preloadSize = 0;
    std::vector<engine::Ref<ClanFightBattleLineView>> lines;
    bool _lButtonHide = false, _rButtonHide = false, _lButtonAning = false, _rButtonAning = false;
    int32_t npcMarks_ = 0;
};

void RegisterBattleView();

}  // namespace qx::features::clanwar
