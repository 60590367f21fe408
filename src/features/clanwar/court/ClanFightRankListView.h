/*
 * Declares the ranking's scene viewer and the two row behaviours it lists, each row typed by the
 * Thrift record it shows. The viewer owns its rows: two vectors, plus one separate row for the
 * player. Its event methods share the InputPtr to OutPtr shape, and Handlers() pairs such methods
 * with integer event ids. Work that is still pending hangs on two disposable members, so the
 * viewer can cancel it.
 */
#pragma once
// The war's ranking (68077): players by contribution with their rank awards, the player's own
// row pinned, and the rank tasks whose awards are collected one by one or all at once. Ready
// awards sort first and collected ones last; a collect-all redraws in place and sorts once.
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/QXRefThriftBehaviour.h"
#include "network/GameEventManager.h"
#include "protocol/ClanFightAward.h"
#include "protocol/ClanFightRanking.h"
#include "rx/Disposable.h"
#include "ui/framework/QXSceneViewer.h"

namespace qx {
class ItemData6;
}  // namespace qx

namespace qx::features::clanwar {

using RankingPtr = std::shared_ptr<com::tolvo::messages::ClanFightRanking>;
using RankAwardPtr = std::shared_ptr<com::tolvo::messages::ClanFightAward>;

class ClanFightRankPlayerItemView
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightRanking> {
  public:
    static constexpr int32_t kName = 1, kClan = 2, kContribute = 3, kAward = 4, kRank = 5,
                             kMedal = 6, kPinnedMark = 10;
    static constexpr int32_t kClanFormat = 1024, kClanNames = 100022, kClanColours = 70004,
                             kMedals = 100030;
    static constexpr float kAwardScale = 0.7f;
    engine::Ref<ItemData6> award;

    void OnFunction(int32_t key) { _OnFunction(key); }
    void _OnFunction(int key) override;

  protected:
    void _OnInit() override;

  private:
    bool awardRequested_ = false;
};

class ClanFightRankAwardItemView
    : public QXRefThriftBehaviour<com::tolvo::messages::ClanFightAward> {
  public:
    static constexpr int32_t kIcon = 1, kProgress = 2, kCollected = 3;
    static constexpr int32_t Ready = 2, Collected = 3;
    static constexpr int8_t CollectOne = 23;
    // Starts at 0, which is neither Ready (2) nor Collected (3), so a row that has not been given
    // a state yet counts as neither.
    int32_t state = 0;

    // Ready first, collected last, the rest by state.
    static int32_t SortKey(int32_t state);
    void OnFunction(int32_t key) { _OnFunction(key); }
    void _OnFunction(int key) override;

  protected:
    void _OnInit() override;
};

class ClanFightRankListView : public QXSceneViewerNoneResponse {
  public:
    static constexpr int32_t SceneId = 68077;
    static constexpr int32_t kPlayers = 1, kAwards = 2, kAwardPanel = 3, kSelf = 4, kScroll = 5,
                             kCollectAll = 200, kPlayerRow = 100, kAwardRow = 101;
    static constexpr size_t kFixedRows = 5;
    static constexpr float kAskDelay = 0.5f, kSortDelay = 0.5f;
    static constexpr int8_t AskRanking = 7, CollectAll = 39;

    bool buttonState = false;
    bool isOnekey = false;
    // These are references to the viewer's own containers. A caller can read the rows but not add
    // or reorder them, and should copy what it needs to keep beyond the next change of the list.
    const std::vector<engine::Ref<ClanFightRankPlayerItemView>>& Players() const { return players; }
    const std::vector<engine::Ref<ClanFightRankAwardItemView>>& Awards() const { return awards; }
    const engine::Ref<ClanFightRankPlayerItemView>& Self() const { return self; }

    OutPtr OnInitRankList(const InputPtr& input);
    OutPtr OnInitRankAwardList(const InputPtr& input);
    OutPtr OnUpdateRankAward(const InputPtr& input);
    OutPtr OnSortRankAward(const InputPtr& input);
    OutPtr OnOneKeyUpdateAward(const InputPtr& input);
    void OnClickOneKey();
    void Resort();

  protected:
    void _OnStart() override;
    void _OnDestroy() override;

  private:
    // Keeps each event id beside its handler and returns the pairs by value, so the table is not
    // held as state in the viewer.
    std::vector<std::pair<int32_t, GameEventHandler>> Handlers();
    void setCollectAll(bool on);
    std::vector<engine::Ref<ClanFightRankPlayerItemView>> players;
    std::vector<engine::Ref<ClanFightRankAwardItemView>> awards;
    engine::Ref<ClanFightRankPlayerItemView> self;
    bool scrollOff_ = false;
    // Disposing a handle ends the subscription behind it. As members, they let one method start
    // delayed work and another one cancel it.
    rx::DisposablePtr ask_, sort_;
};

void RegisterRanks();

}  // namespace qx::features::clanwar
