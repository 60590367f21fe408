#pragma once
// The player's formations, one per formation type: general ids on positions in four site maps.
// Screens edit a formation locally, show it and save it; the server's answers replace it.
#include <cstdint>
#include <memory>
#include <vector>

#include "base/OrderedMap.h"
#include "data/BaseUpdateManger.h"
#include "data/PassSafeList.h"
#include "protocol/NewPlayerEmbattleResponse.h"
#include "protocol/NewPlayerEmbattleSequenceResponse.h"

namespace qx {

// The formation types; the values are the server's.
struct EmbattleType {
    enum : int32_t {
        None = 0,
        PVE = 1,
        ClanRank = 2,
        FamousGeneralFight = 4,
        GrottoChallenge = 6,
        HardGrottoChallenge = 7,
        ExpeditionChallenge = 8,
        AnecdoteFight = 9,
        JungleFight = 10,
        HookGame = 20,
        LadderAttack = 42,
        LadderDefense = 43,
        AnecdoteFight1 = 44,
        ChildFight = 45,
        ChildrenSuitFight = 46,
        ChildrenChessGameFight = 47,
        EscortAttack = 49,
        PickPeachFight = 51,
        WorldMapFight = 52,
        SupremacyAttack = 100,
        EliteTrial = 102,
        StrongholdOfficerAttack = 103,
        StrongholdOfficerDefence = 104,
        SupremacyDefense = 200,
        ClanRankDefence = 300,
        CrossClanFight = 400,
        // Edited and shown like the others, never sent.
        LocalEmbattleType = 9999999,
    };
};

using EmbattleRecord = std::shared_ptr<com::tolvo::messages::NewPlayerEmbattleSequenceResponse>;
using EmbattleSite = std::shared_ptr<OrderedMap<int32_t, int32_t>>;

// A formation screen's listener: it hears every change of the store and, for the types it
// registered, the formation itself.
class IEmbattleUpdateListener : public IUpdateListener<EmbattleRecord, int32_t> {
  public:
    virtual void UpdateEmbattle(const EmbattleRecord& record, int32_t type) = 0;
    void UpdateItem(const EmbattleRecord&, const int32_t&, EUpdateType) override {}
    void UpdateItemList(OrderedMap<int32_t, EmbattleRecord>&) override {}
};

class EmbattleMgr : public BaseUpdateManger<EmbattleRecord, int32_t, EmbattleMgr> {
  public:
    static constexpr int16_t EmbattleRequestType = 110;
    static constexpr int16_t CityRequestType = 24;
    // The constant list of formation types that defend, besides those above 199.
    static constexpr int32_t DefenseTypesList = 10015;

    using BaseUpdateManger::Regist;
    using BaseUpdateManger::Unregist;
    using BaseUpdateManger::Update;

    void OnSingletonInit() override;

    // Enters the listener for type and in the common list; with getValueNow it is told the
    // formation of type at once, an empty one made (silently) when none is held.
    void Regist(IEmbattleUpdateListener* listener, int32_t type, bool getValueNow);
    // Takes it off type's list and off the common list (its other types' lists keep it).
    void Unregist(IEmbattleUpdateListener* listener, int32_t type);

    // Key 1, 2, 3: the second, third, fourth site map; any other key the first. Null without a
    // formation of type.
    EmbattleSite GetSite(int32_t type, int32_t key);
    // The placed general ids of every site map but the one at index key (0..3), in site order.
    std::vector<int32_t> GetSiteAllGeneralExcludeKey(int32_t type, int32_t key);
    // A local edit: replaces the held formation of type without telling anybody.
    void UpdateEmbattleTemp(int32_t type, EmbattleSite site1, EmbattleSite site2,
                            EmbattleSite site3, EmbattleSite site4);
    // Tells the listeners of the held formation and saves it (a local formation stays here).
    void SendRealEmbattleRequest(int32_t type);
    bool IsDefenseEmbattle(int32_t type);
    // Whether the first site map of type's formation holds the general.
    bool IsInEmbatle(int32_t type, int32_t generalId);

    // 251: with Type 0 the sequence (then the city request) and the single formation replace or
    // add the held ones; any other Type changes nothing.
    void Update(const com::tolvo::messages::NewPlayerEmbattleResponse& response);
    // Asks the server for every formation (at entry into the game server).
    static void RequestEmbattles();

    void CallUpdate(const EmbattleRecord& item, const int32_t& key, EUpdateType type) override;
    void CallUpdateAll() override {}
    // Drops the formations, the common list and every type's list.
    void Clear(bool callback = true) override;

    std::size_t ListenerCount(int32_t type) const;

  private:
    OrderedMap<int32_t, PassSafeList<IEmbattleUpdateListener>> embattlelisteners;
    int typeWalks_ = 0;
};

}  // namespace qx
