#pragma once
// The client's mirror of the player's own attributes, filled from the server's attribute pushes
// and the entry into the game server. Views register per attribute id and are told synchronously
// inside the push; a few attributes also drive the account information, the tutorial, the SDK
// report and the derived clan name.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/BaseUpdateManger.h"
#include "protocol/QX8_PlayerResponse.h"
#include "protocol/UpdatePlayerAttributeResponse.h"
#include "state/StateValues.h"
#include "state/player/PlayerAttribute.h"
#include "staterecords/QXFRoleGenerateTemplete.h"

namespace qx {

using PlayerAttributeRecord = std::shared_ptr<com::tolvo::messages::UpdatePlayerAttributeResponse>;

class PlayerMgr : public BaseUpdateManger<PlayerAttributeRecord, int32_t, PlayerMgr> {
  public:
    using Base = BaseUpdateManger<PlayerAttributeRecord, int32_t, PlayerMgr>;
    using Base::Get;
    using Base::Regist;
    using Base::Unregist;
    using Base::Update;

    // Constant texts and maps the mirror reads.
    static constexpr int32_t ClanNameMap = 100022;
    static constexpr int32_t MultiDungeonMap = 20402;
    // The UI type of the role report.
    static constexpr int32_t RoleReportUIType = 1000;
    static constexpr const char* GenerateDataName = "QXFRoleGenerateTemplete";

    // Appends the listener to the id's list unless it is there; with getValueNow and a cached
    // value the listener is told at once (also when it was registered already).
    void Regist(IPlayerUpdateListener* listener, int32_t type, bool getValueNow);
    void Unregist(IPlayerUpdateListener* listener, int32_t type);

    // The 32-bit value whatever its flag; 0 when not cached.
    int32_t GetAttributeI32(int32_t type);
    // The 64-bit value when flagged, else the 32-bit value; 0 when not cached.
    int64_t GetAttributeI64(int32_t type);
    // "" when not cached; none for a cached record without a text.
    std::optional<std::string> GetAttributeString(int32_t type);
    // Null when not cached.
    std::shared_ptr<std::vector<int32_t>> GetAttributeI32List(int32_t type);
    // A known id itself; any other id is logged and read as account_id.
    int32_t GetAttributeType(int32_t id);

    // The item-level forms stay callable beside the record-level one.
    using BaseUpdateManger::Init;
    // Replaces the whole mirror at entry into the game server; no listener survives.
    void Init(const com::tolvo::messages::QX8_PlayerResponse& player);
    // The keyed update: stores under key, reporting a change of the fighting capacities.
    void Update(const int32_t& key, const PlayerAttributeRecord& item) override;
    // Sets the number of the cached record and notifies; nothing when the id is not cached.
    void UpdatePlayerAttribute(int32_t type, int32_t value);
    void UpdatePlayerAttribute(int32_t type, int64_t value);

    void CallUpdate(const PlayerAttributeRecord& item, const int32_t& key,
                    EUpdateType type) override;
    void CallUpdateAll() override {}
    using Base::CallUpdateAll;
    // Every per-attribute list, then the records and the common list.
    void Clear(bool callback = true) override;
    void OnSingletonInit() override;

    // The role report to the platform SDK: 1 entry into the game server, 2 a new account, 3 a
    // level change.
    void SendLogData(int32_t logType);

    // Dungeon progress; -1 when there is none.
    int32_t GetCurrentMultiDungeonId();
    int32_t GetPrevMultiDungeonId(int32_t dungeonId);
    int32_t GetNextMultiDungeonId(int32_t dungeonId);
    int32_t GetCurrentSingleDungeonId();
    int32_t GetPrevSingleDungeonId(int32_t dungeonId);
    int32_t GetNextSingleDungeonId(int32_t dungeonId);

    // A new avatar template with one part per row of the template table, each without a model.
    std::shared_ptr<com::tolvo::messages::QXFRoleGenerateTemplete> CreateNewGenerateData();
    // The player's own template, made once: parts 0, 1 and 2 take the mount, figure and banner
    // models of the mirror on every call.
    std::shared_ptr<com::tolvo::messages::QXFRoleGenerateTemplete> GetGenerateData();

    // Besides the records and listeners, a relogin drops the avatar template and its table.
    void OnSingletonReset() override;

    // Listeners of the id (for tests and diagnostics).
    size_t ListenerCount(int32_t type) const;

  private:
    using Slots = std::vector<IPlayerUpdateListener*>;

    void Notify(int32_t attributeType, const PlayerAttributeRecord& record);
    void SideEffect(int32_t attributeType, const PlayerAttributeRecord& record);
    // The highest id in [1, from] (or lowest in [from, to]) of the kind; -1 when none.
    int32_t HighestDungeon(int32_t from, bool multi);
    int32_t LowestDungeon(int32_t from, int32_t to, bool multi);
    void CompactListeners();

    // Each list in registration order. A list is shared with the pass that tells it, so a pass
    // outlives a Clear from inside a listener; slots emptied during a pass are dropped after it.
    std::map<int32_t, std::shared_ptr<Slots>> playerListeners;
    std::shared_ptr<com::tolvo::messages::QXFRoleGenerateTemplete> generateTemplete;
    std::shared_ptr<com::tolvo::messages::QXFRoleGenerateTemplete> generateData;
    int32_t passDepth_ = 0;
    bool listenersDirty_ = false;
};

}  // namespace qx
