struct QX8_ClanFightBarbariansRequest {
  1: required byte reqType;
  2: optional i32 dungeonId;
  3: optional i32 instanceId;
  4: optional list<i32> troopsIdList;
  5: optional i32 dungeon_build_id;
  6: optional i32 userId;
} (qx.role = "request", qx.type = "222")

struct QX8_ClanFightBarbariansResponse {
  1: required byte respType;
  2: optional QX8_ClanFightBarbariansInfo attackInfo;
  3: optional QX8_ClanFightBarbariansInfo defensiveInfo;
  4: optional i32 countdown;
  5: optional bool attackAward;
  6: optional bool defensiveAward;
  7: optional ClanFightPointResponse clanFightPointResponse;
  8: optional byte isFight;
  9: optional i32 dungeon_build_id;
  10: optional list<QX8_DungeonAllyUserResponse> dungeonAllyUserList;
} (qx.role = "response", qx.type = "386")

struct QX8_ClanFightBarbariansInfo {
  1: optional byte state;
  2: optional i32 npc_num;
  3: optional i32 npc_max_num;
  4: optional i32 instanceId;
} (qx.role = "element")
