#pragma once
// The kings' vote (68081): each clan's king candidate with his share of the votes and a vote
// button; once a clan has united the others, its king stands in the middle and only his button
// stays. The records come as the controller's king events.
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/OrderedMap.h"
#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/ClanOfficerResponse.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class PlayerCharaterCard;
}  // namespace qx

namespace qx::features::clanwar {

using KingPtr = std::shared_ptr<com::tolvo::messages::ClanOfficerResponse>;
using KingMap = OrderedMap<int8_t, KingPtr>;

class ClanFightKingItemView
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanOfficerResponse> {
  public:
    static constexpr int32_t kName = 2, kPercent = 3, kEmblem = 4, kVote = 5, kCount = 6,
                             kProfile = 7, kEmpty = 20, kFilled = 21, kCardParent = 100,
                             kKingCard = 101, kCard = 102, kTitle = 212;
    static constexpr int32_t kEmblems = 100023, kPercentText = 22725, kTitles = 22724;
    static constexpr int8_t Vote = 27;

    bool IsUnited = false;
    bool IsUnitedKing = false;

    int32_t ClanId() const { return mClanId; }
    void SetClanId(int32_t value);
    int32_t VoteAllNum() const { return mVoteAllNum; }
    void SetVoteAllNum(int32_t value);
    bool VoteEnable() const { return mIsEnableVote; }
    void SetVoteEnable(bool value);
    // The candidate's share in whole percent of `all` (0 when nobody voted).
    static int32_t Percent(int32_t votes, int32_t all);

    void OnFunction(int32_t key) { _OnFunction(key); }
    void _OnFunction(int key) override;

  protected:
    void _OnInit() override;

  private:
    void showVotes();
    int32_t mClanId = 0;
    int32_t mVoteAllNum = 0;
    bool mIsEnableVote = false;
    engine::Ref<PlayerCharaterCard> card;
};

class ClanFightKingsView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68081;
    static constexpr int32_t kNormal = 100, kNormalTitle = 111, kItems = 101, kUnited = 200,
                             kUnitedItems = 201, kUnitedEmblem = 210, kUnitedTitle = 211,
                             kEmptyState = 300;
    static constexpr int32_t kEmblems = 100023, kClanNames = 100022, kVoteTitle = 22722,
                             kUnitedText = 22726;
    static constexpr int8_t AskKings = 8, UnitedKing = 2;
    // The united king's weapon: the particles of buffer 22723 (a constant) under element 110.
    static constexpr int32_t kWeaponMount = 110, kWeaponBuffer = 22723;

    bool isUnit = false;
    bool isVote = false;
    int32_t voteAllNum = 0;
    int32_t voteKingNum = 0;
    bool isForceOpen = false;
    int32_t UnitedClanId() const { return unitedClan_; }

    // The map opens the screen with the list the server forced.
    void ForceOpen(const std::shared_ptr<KingMap>& kings);
    void InitKingList(const std::shared_ptr<KingMap>& kings);
    OutPtr OnInitKingList(const InputPtr& input);
    OutPtr OnUpdateKing(const InputPtr& input);
    // The item of clan 1-3 as laid out now, or none.
    engine::Ref<ClanFightKingItemView> Item(int32_t clanId) const;
    // Loads the weapon's particles once; the template calls it as the united layout shows.
    void HandleUnitWeaponBuffer();
    const std::vector<engine::Ref<engine::GameObject>>& WeaponParticles() const {
        return weaponParticles_;
    }

  protected:
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    std::vector<std::pair<int32_t, GameEventHandler>> Handlers();
    engine::Ref<ClanFightKingItemView> itemAt(int32_t element) const;
    void updateKing(const KingPtr& p);
    int32_t unitedClan_ = 0;
    bool weaponLoaded_ = false;
    std::vector<engine::Ref<engine::GameObject>> weaponParticles_;
};

void RegisterKings();

}  // namespace qx::features::clanwar
