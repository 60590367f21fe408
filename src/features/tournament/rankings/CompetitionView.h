#pragma once
// The race rankings: a menu of race categories, and for the chosen one the player's standing,
// the time left and its ranking: a recycled list of players, or for the realm race the players
// grouped by realm in three blocks of portraits.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "ui/framework/QXSceneViewer.h"

namespace com::tolvo::messages {
class QX8_RaceRankingResponse;
class RacePlayerRanking;
class RaceRankingType;
}  // namespace com::tolvo::messages

namespace qx {
class PlayerPotoItem;
class ResourceTemplateContrl;
}  // namespace qx

namespace qx::features::tournament {

using RacePlayer = std::shared_ptr<com::tolvo::messages::RacePlayerRanking>;
using RacePlayers = std::vector<RacePlayer>;

// One race category of the menu.
class CompetitionMenuItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kButton = 2, kClosedMark = 3;
    static constexpr int8_t kClosedState = 2;
    std::shared_ptr<com::tolvo::messages::RaceRankingType> Response;
    std::function<void(CompetitionMenuItem&)> OnClickItem;

    void Init(const std::shared_ptr<com::tolvo::messages::RaceRankingType>& type);
    void OnFunction();
    // The button pressed by code: its actions run and its toggle turns on without its event.
    void OnSelection();
    void SetPressable(bool pressable);
    bool Closed() const;
};

// One player of an ordinary race.
class CompetitionPlayerItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kName = 1, kMedal = 2, kPlace = 3, kValue = 4, kIcon = 5, kAwards = 6;
    static constexpr float kAwardScale = 0.6f;
    RacePlayer Reponse;
    std::function<void(CompetitionPlayerItem&)> OnItemClick;
    engine::Ref<ResourceTemplateContrl> rCtrl;

    void LoadResourceTemplateContrl();
    void Init(const RacePlayer& entry);
    void OnFunction();

  private:
    void BuildAwards();
    bool loading_ = false;
};

// The recycled list of an ordinary race.
class RankingStylePanel1 : public QXRefBehaviour {
  public:
    static constexpr int32_t kList = 1, kTitle = 4, kPlaceholder = 6, kGoto = 7, kFirstRow = 100,
                             kRows = 7, kScroll = 200, kRowTemplate = 999;
    std::function<void()> ClickCallBack;
    bool _once = false;
    RacePlayers top;

    void PreBeforeLoad();
    void Init(const RacePlayers& list);
    void OnFunction();
    engine::Ref<CompetitionPlayerItem> Row(int32_t index);
};

// One realm's block of the realm race: flag, texts and a portrait per player.
class CompetitionKingItem : public QXRefBehaviour {
  public:
    static constexpr int32_t kFlag = 1, kRealmText = 2, kRealmName = 14, kFirstPortrait = 11,
                             kPortraitPlace = 3;
    static constexpr int32_t kFlags = 20708, kRealmTexts = 20709, kRealmNames = 100022;
    static constexpr const char* kOwnColour = "[00FF00]";
    static constexpr const char* kOtherColour = "[FFFFFF]";
    int32_t current = 0;
    std::vector<std::pair<engine::Ref<PlayerPotoItem>, RacePlayer>> playerMapping;

    void Init(const RacePlayers& entries, int32_t realm);
    void TitleFlag(int32_t spriteId);
    void TitleText(const std::string& text);
    void TitleClanName(const std::string& text);
    void OnPotoClick(PlayerPotoItem& portrait);
};

// The realm race's three blocks.
class RankingStylePanel2 : public QXRefBehaviour {
  public:
    static constexpr int32_t kGrid = 1, kGoto = 7, kBlockTemplate = 999, kRealms = 3;
    std::function<void()> ClickCallBack;
    std::map<int32_t, engine::Ref<CompetitionKingItem>> kingItemDict;

    void Init(const RacePlayers* list);
    void OnFunction();

  protected:
    void _OnAwake() override;

  private:
    engine::Ref<CompetitionKingItem> MakeBlock(const RacePlayers& entries, int32_t realm);
};

class CompetitionView : public QXSceneViewer<com::tolvo::messages::QX8_RaceRankingResponse> {
  public:
    static constexpr int32_t SceneId = 60209;
    static constexpr int32_t kMenuTemplate = 6, kMenu = 10, kPanel1 = 100, kPanel2 = 200,
                             kMyRanking = 300, kMyLevel = 301, kTimeLeft = 302, kStanding = 303;
    static constexpr int32_t kStateTexts = 21006, kClosedText = 2;
    static constexpr int32_t kRealmRace = 5, kValuelessRace = 6;
    static constexpr int8_t kMenuAnswer = 0, kRaceAnswer = 1;
    // A race's answer that never comes frees the menu after this many seconds (a setting).
    static constexpr int32_t kAnswerWaitKey = 2510501, kAnswerWaitDefault = 5;
    static constexpr const char* kAnswerWait = "RaceAnswerWait";

    std::vector<engine::Ref<CompetitionMenuItem>> menuItems;

    void MenuClick(CompetitionMenuItem& entry);

  protected:
    void _OnAwake() override;
    void _OnInit() override;

  private:
    void ShowMenu(const com::tolvo::messages::QX8_RaceRankingResponse& record);
    void ShowRace(const com::tolvo::messages::QX8_RaceRankingResponse& record);
    void SetMenuPressable(bool pressable);
    engine::Ref<CompetitionMenuItem> Entry(int32_t raceType);
};

void RegisterCompetitionView();

}  // namespace qx::features::tournament
