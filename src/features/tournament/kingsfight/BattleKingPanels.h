#pragma once
// The stage panels of the kings' fight: stage 1 ranks every entrant, stages 2 to 6 draw a bracket
// of 16, 8, 4, 2 and 1 matches, stage 7 the champion. The kings' fight screen and the contest
// finals load the same panels; a panel decides nothing, it lays out the players it is given and
// turns taps into game events or the player-profile goto.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "ui/toolkit/AwardGrid.h"

namespace com::tolvo::messages {
class EnterPlayerInfo;
class KingsFightResponse;
}  // namespace com::tolvo::messages

namespace qx {
class PlayerPotoItem;
}

namespace qx::features::tournament {

using KingsPlayer = std::shared_ptr<com::tolvo::messages::EnterPlayerInfo>;
using KingsPlayers = std::shared_ptr<std::vector<KingsPlayer>>;
using KingsRecord = std::shared_ptr<com::tolvo::messages::KingsFightResponse>;

// Game events between the panels, the match details and the screens that hold them.
inline constexpr int32_t kBattleDetailsEvent = 6907801;  // the match id
inline constexpr int32_t kBattleSupportEvent = 6907802;  // the match id, the supported player
inline constexpr const char* kOwnColour = "[00FF00]";
inline constexpr const char* kOtherColour = "[FFFFFF]";

enum class EBattleKingType : int32_t { KingsFight = 0, LegendOfEmpire = 1 };

// A contest entrant's name without its server: the part after the first point, up to the next
// (the whole name when it has no point).
std::string ContestName(const std::string& name);

class IBattleKingPanel {
  public:
    virtual ~IBattleKingPanel() = default;
    virtual void Active(bool show) = 0;
    virtual void Init(const KingsRecord& record) = 0;
    virtual void GenerateItem(const KingsPlayers& players, EBattleKingType type) = 0;
    virtual void UpdateData(const KingsPlayer& update) = 0;
};

// The colour of a player's name: green for the logged-in player.
const char* NameColour(const com::tolvo::messages::EnterPlayerInfo& p);
// What a match cell's portrait shows as the player's name (markup of the player's own escaped):
// the kings' fight puts the clan's group name first; a contest name "prefix.name" shows its
// name; a player still in has it all in his colour, a beaten one his name only.
std::string CellName(const com::tolvo::messages::EnterPlayerInfo& p, EBattleKingType type);

// A row of the stage 1 ranking.
class BattleKingItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kContribute = 3, kAwards = 4, kRank = 5, kMedal = 6,
                             kNoAward = 7, kBackground = 10;
    static constexpr float kAwardScale = 0.7f;
    KingsPlayer Reponse;

    void Init(const KingsPlayer& entry);
    void OnFunction();
    void ShowBackgroundImg(bool show);

  private:
    void BuildAwards();
    engine::Ref<ResourceTemplateContrl> grid_;
    bool gridLoading_ = false;
};

// A match of a bracket: two portraits.
class BattleKingItem1 : public QXRefBehaviour {
  public:
    static constexpr int32_t kFirst = 1, kSecond = 2;
    // Inside a portrait.
    static constexpr int32_t kIcon = 1, kSupported = 4, kStillIn = 13, kBeaten = 19, kFrame = 20,
                             kContestLeft = 21, kContestRight = 22, kGroupA = 400, kGroupB = 500;
    KingsPlayer p1, p2;
    EBattleKingType Type = EBattleKingType::KingsFight;

    void Init(const KingsPlayer& first, const KingsPlayer& second, bool isCircle, int32_t stage);
    // A support update for one of the two players; false when it names neither.
    bool UpdateData(const KingsPlayer& update);
    void OnFunction();
    static void SetSpriteIsGray(IQXRefData& portrait, bool gray);

  private:
    void Fill(int32_t element, const KingsPlayer& p, bool isCircle, int32_t stage);
};

class BattleKingPanelBase : public QXRefBehaviour, public IBattleKingPanel {
  public:
    void Active(bool show) override;
    void Init(const KingsRecord&) override {}
    void GenerateItem(const KingsPlayers&, EBattleKingType) override {}
    void UpdateData(const KingsPlayer&) override {}
};

// Stage 1: every entrant on a recycling list of ten rows, the logged-in player on a row of his
// own.
class BattleKingPanel1 : public BattleKingPanelBase {
  public:
    static constexpr int32_t kList = 1, kRow = 2, kFirstRow = 1000, kRows = 10;
    void Init(const KingsRecord& record) override;
    std::vector<engine::Ref<BattleKingItem>> items;
};

// Stages 2 to 6: a match cell cloned once under each of the elements 1 to N.
class BattleKingBracket : public BattleKingPanelBase {
  public:
    static constexpr int32_t kCellTemplate = 100;
    void Init(const KingsRecord& record) override;
    void GenerateItem(const KingsPlayers& players, EBattleKingType type) override;
    void UpdateData(const KingsPlayer& update) override;
    std::vector<engine::Ref<BattleKingItem1>> items;

  protected:
    BattleKingBracket(int32_t cells, bool isCircle, int32_t stage)
        : cells_(cells), isCircle_(isCircle), stage_(stage) {}
    void _OnAwake() override;

  private:
    int32_t cells_;
    bool isCircle_;
    int32_t stage_;
};

class BattleKingPanel2 final : public BattleKingBracket {
  public:
    BattleKingPanel2() : BattleKingBracket(16, true, 0) {}
};
class BattleKingPanel3 final : public BattleKingBracket {
  public:
    BattleKingPanel3() : BattleKingBracket(8, true, 0) {}
};
class BattleKingPanel4 final : public BattleKingBracket {
  public:
    BattleKingPanel4() : BattleKingBracket(4, true, 0) {}
};
class BattleKingPanel5 final : public BattleKingBracket {
  public:
    BattleKingPanel5() : BattleKingBracket(2, false, 0) {}
};
class BattleKingPanel6 final : public BattleKingBracket {
  public:
    BattleKingPanel6() : BattleKingBracket(1, true, 6) {}
};

// Stage 7: the champion.
class BattleKingPanel7 final : public BattleKingPanelBase {
  public:
    static constexpr int32_t kPortrait = 1, kStage = 7;
    void Init(const KingsRecord& record) override;
};

void RegisterBattleKingPanels();

}  // namespace qx::features::tournament
