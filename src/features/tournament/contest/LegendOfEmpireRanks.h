#pragma once
// The contest's ranking (screens 68096 from the preliminaries, 68102 from the finals): the war
// zone's ranking and the own server's, the player's own line, the countdown and the likes left;
// and the battle reports (68097): a line per report, a pair of portraits, a mark and a fight
// button per round.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/QXBaseBehaviour.h"
#include "ui/framework/QXSceneViewer.h"

namespace com::tolvo::messages {
class PlayerCrossServiceRanking;
class PlayerBattleReport;
class QX8_CrossServiceFightResponse;
}  // namespace com::tolvo::messages

namespace qx::features::tournament {

class LegendOfEmpireRankItem : public QXRefBehaviour {
  public:
    using Entry = std::shared_ptr<com::tolvo::messages::PlayerCrossServiceRanking>;
    static constexpr int32_t kLikeButton = 6, kLikes = 5, kClanNames = 100022;
    enum Code : int32_t { Awards = 1, Like = 2, Profile = 100 };
    static constexpr int8_t kLikeOp = 9;

    Entry Reponse;
    std::function<void(LegendOfEmpireRankItem&)> OnClickSupport;

    void Init(int32_t type, const Entry& entry);
    void UpdateSupportState(bool hide);
    void OnFunction(int32_t code);
    // The clan's name, "." and the player's name.
    static std::string ClanAndName(const com::tolvo::messages::PlayerCrossServiceRanking& e);
};

class LegendOfEmpireRankView : public QXSceneViewerNoneResponse {
  public:
    using Entry = LegendOfEmpireRankItem::Entry;
    static constexpr int32_t kPreliminariesScreen = 68096, kFinalsScreen = 68102;
    static constexpr int32_t kZoneTab = 1, kServerTab = 2, kZoneList = 3, kZoneRow = 4,
                             kServerList = 5, kServerRow = 6, kZonePage = 10, kServerPage = 11,
                             kStanding = 50, kCountdown = 51, kLikesLeft = 52, kOwnLevel = 53,
                             kOwnName = 54, kOwnZone = 55, kOwnScore = 56, kOwnLikes = 57;
    static constexpr int32_t kRowViews = 10;
    static constexpr int32_t kEnded = 7006, kZoneTitle = 7069, kStandingText = 7070,
                             kLikesText = 7071, kServerTitle = 6161;
    static constexpr const char* kTick = "TimeTick";
    static constexpr const char* kResortZone = "Delay1";
    static constexpr const char* kResortServer = "Delay2";
    static constexpr float kResortDelay = 0.1f;

    std::string title;
    int32_t _zoneId = 0, _time = 0, _supportNum = 0;
    std::vector<Entry> _warZoneRanking, _localServerRanking;
    std::vector<engine::Ref<LegendOfEmpireRankItem>> _warZoneItems, _localServerItems;
    bool isInitWarRank = false, isInitLocalRank = false;
    int32_t _ranking = 0, _integral = 0;
    int8_t _rounds = 0;

    // Opens screen `id` and fills it from the contest answer; `title` when not empty, and
    // `standing` first when given.
    static void Open(int32_t id,
                     const std::shared_ptr<com::tolvo::messages::QX8_CrossServiceFightResponse>& r,
                     const std::string& title,
                     std::function<void(LegendOfEmpireRankView&)> standing = nullptr);

    void SetTitle(const std::string& text);
    void Init(const std::shared_ptr<std::vector<Entry>>& list, int32_t zone, int32_t seconds,
              int32_t likesLeft);
    void AdditionData(int32_t ranking, int8_t rounds, int32_t integral);
    void OnFunction(int32_t code);
    void TimeTick();

  protected:
    void _OnAwake() override;
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;

  private:
    bool BindServerList(int32_t type);
    // With no tab chosen yet, the ranking opens on the war zone's page (the own server's for a
    // player ranked by advancement, whose rows are bound already).
    void ShowFirstPage(bool ownServer);
    void ShowPage(bool zone, bool retitle);
    void BindZoneList();
    void OnLiked(LegendOfEmpireRankItem& row);
    void Resort(int32_t list);
};

class LegendOfEmpireRecordItem : public QXRefBehaviour {
  public:
    using Report = std::shared_ptr<com::tolvo::messages::PlayerBattleReport>;
    static constexpr int32_t kMessage = 1, kResultTexts = 22901, kWonMark = 41500060,
                             kLostMark = 41500070;
    static constexpr int8_t kReplayOp = 8;

    Report Response;
    void Init(const Report& report);
    void OnFunction(int32_t code);
};

class LegendOfEmpireRecordView : public QXSceneViewerNoneResponse {
  public:
    using Report = LegendOfEmpireRecordItem::Report;
    static constexpr int32_t SceneId = 68097, kRows = 1, kRowTemplate = 2;

    std::string title;
    std::vector<engine::Ref<LegendOfEmpireRecordItem>> items;

    // Opens the screen with `title` and the reports.
    static void Open(const std::shared_ptr<std::vector<Report>>& reports, const std::string& title);

    void SetTitle(const std::string& text);
    void Init(const std::shared_ptr<std::vector<Report>>& reports);

  protected:
    void OnLoadedBackgroundComp(engine::Ref<IQXUIBackground> background) override;
};

void RegisterLegendOfEmpireRanks();

}  // namespace qx::features::tournament
