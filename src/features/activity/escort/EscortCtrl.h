#pragma once
// The convoy escort's state as the server pushes it (response 415), turned into the escort
// events the escort screens listen to; the two display switches the player keeps; the escort
// request (248) and the screens of the activity.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "framework/QXSingleton.h"
#include "framework/ResponseWrapper.h"
#include "protocol/QX8_EscortTomb.h"
#include "protocol/QX8_EscortTroops.h"
#include "protocol/QX8_PlayerEscortTroops.h"

namespace qx {
class IQXRefData;
}

namespace qx::features::activity {

// A leaderboard value the server writes as text: its number when it is one.
std::optional<int64_t> ParseEscortNumber(std::string_view text);

class EscortCtrl : public QXSingleton<EscortCtrl>, public IResponseParser {
  public:
    using Troops = std::shared_ptr<com::tolvo::messages::QX8_PlayerEscortTroops>;
    using Troop = std::shared_ptr<com::tolvo::messages::QX8_EscortTroops>;
    static constexpr int16_t ResponseType = 415;
    static constexpr const char* PP_SHOW_PLAYER_NAME = "PP_SHOW_PLAYER_NAME";
    static constexpr const char* PP_SHOW_TOMB = "PP_SHOW_TOMB";
    static constexpr const char* S_T_RankFight = "fighting";
    static constexpr const char* S_T_Plunder = "plunderNum";
    static constexpr const char* S_T_BeRobbe = "beRobbedNum";
    static constexpr int32_t kMaxShowDict = 26018, kMaxShowDefault = 50, kShopGoto = 26005,
                             kNoEscortsText = 26014, kRankTitle = 260101, kRankColumns = 26010;
    static constexpr int32_t kPackScreen = 68114, kPlayerScreen = 68115, kReportScreen = 68116,
                             kTombDialog = 50002005;

    enum Req : int8_t {
        Enter = 0,
        Pack = 1,
        Refresh = 2,
        Start = 3,
        Speed = 4,
        Embattle = 6,
        Details = 8,
        Attack = 9,
        Exit = 11,
        Slots = 12,
        Reports = 13,
        Gift = 14,
        TombTap = 15,
        TombCancel = 16,
        Rank = 17,
        Arrived = 18,
        Cooled = 19,
        Revenge = 100
    };

    std::map<int32_t, Troops> players;
    int32_t AttackCount = 0;
    int32_t EscortCount = 0;
    int32_t CoolingTime = 0;

    const std::map<int32_t, Troop>& SelfTroops() const { return selfTroops_; }
    const Troops& Self() const { return self_; }

    bool IsShowPlayerName() const;
    void SetIsShowPlayerName(bool value);
    bool IsShowTomb() const;
    void SetIsShowTomb(bool value);
    int32_t MaxShowPlayer() const;

    static void Send(int8_t reqType, int32_t id = 0, int32_t troopId = 0, int32_t reportId = 0);

    void OnEnter();
    void OnExit();
    void OnParseResponse(const ResponseWrapper& resp) override;
    void UpdatePlayer(const Troops& record);
    // Copies the fields set in `update` into `kept` (never isType, lineIndex or the name).
    static void MergeTroops(com::tolvo::messages::QX8_PlayerEscortTroops& kept,
                            const com::tolvo::messages::QX8_PlayerEscortTroops& update);
    void UpdateMyTroop(const Troop& troop);
    void RemovePlayer(int32_t userId) { players.erase(userId); }
    bool ContainsPlayer(int32_t userId) const { return players.count(userId) > 0; }

    // The own escort troops in the multi-team formation editor (EscortLineup).
    void OnEmbattle();
    void OnFightReport();
    // The convoy details (68115) for a user's convoy.
    void OnShowPlayer(int32_t userId);
    void OnShop();
    void OnRank();
    void OnStartEscort();
    void OnTombInfo(const std::shared_ptr<com::tolvo::messages::QX8_EscortTomb>& tomb);
    // A leaderboard row's values: the troop name, the fighting power shortened, plundered and
    // robbed counts; a value that is missing or not a number shows empty.
    static void FillRankRow(IQXRefData& row, const std::string& topName,
                            const std::map<std::string, std::string>& extra);

  private:
    std::map<int32_t, Troop> selfTroops_;
    Troops self_;
    bool registered_ = false;
};

}  // namespace qx::features::activity
