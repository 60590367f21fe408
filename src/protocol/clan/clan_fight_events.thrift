struct ClanFightEventResponse {
  1: optional i32 eventId;
  2: optional string eventName;
  3: optional string eventDesc;
  4: optional i32 eventTime;
  5: optional byte state;
  6: optional i32 point_id;
  7: optional string pointName;
  8: optional i32 pointIcon;
} (qx.role = "element")

struct ClanFightPointLeader {
  1: required i32 pointId;
  2: optional i32 userId;
  3: optional string playerName;
  4: optional i32 gold;
  5: optional i32 efficacyNum;
  6: optional i32 headIcon;
  7: optional i32 clanId;
  8: optional i32 image;
  9: optional i32 mounts_image;
  10: optional i32 signals;
  11: optional list<i32> equipment_buff;
  12: optional list<UpdatePlayerAttributeResponse> playerDatas;
} (qx.role = "element")

struct ClanFightFirstFightAward {
  1: optional list<QX8_ResourceResponse> awards;
  2: optional list<ClanFightLog> fightLogs;
  3: optional i32 clanId;
  4: optional i32 state;
  5: optional i32 cdTime;
} (qx.role = "element")

struct ClanFightLog {
  1: required i32 userId;
  2: required string playerName;
  3: required i32 killNum;
  4: optional i32 clanId;
} (qx.role = "element")

struct ClanFightRanking {
  1: required i32 ranking_id;
  2: optional i32 user_id;
  3: optional string playerName;
  4: optional i32 clan_id;
  5: optional string position;
  6: optional i32 contribute;
  7: optional QX8_ResourceResponse resourceResponse;
} (qx.role = "element")

struct ClanFightAward {
  1: required i32 quest_id;
  2: required string questName;
  3: optional i32 icon;
  4: optional i32 state;
  5: optional string progressDesc;
  6: optional list<QX8_ResourceResponse> listAward;
} (qx.role = "element")

struct ClanPointUpdateInfo {
  1: optional i32 user_id;
  2: optional string user_name;
  3: optional i32 old_point_id;
  4: optional i32 new_point_id;
  5: optional i32 troop_number;
} (qx.role = "element")
