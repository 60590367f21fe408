struct QX8_WorldDungeonPVPRequest {
  1: optional byte reqType;
  2: optional i32 dungeon_id;
  3: optional i32 user_id;
  4: optional i32 target_user_ranking;
  5: optional bool thank;
} (qx.role = "request", qx.type = "178")

struct QX8_WorldDungeonPVPResponse {
  1: required byte respType;
  2: optional i32 rewards_time;
  3: required byte challenge_num;
  4: optional bool has_award;
  5: optional QX8_WorldDungeonPVPAwardResponse award;
  6: optional i32 cdTime;
  8: optional list<QX8_WorldDungeonPVPLogResponse> logList;
  9: optional list<PlayerRankingPVPResponse> playerList;
  10: optional list<PlayerRankingPVPResponse> dungeonAllyList;
  11: optional i32 dungeon_id;
  12: optional string dungeon_name;
  13: optional map<i32, string> dungeonMap;
  14: optional string not_soldiers_type;
  15: optional string not_clan;
  16: optional string prohibit_json;
} (qx.role = "response", qx.type = "340")

struct QX8_WorldDungeonPVPAwardResponse {
  1: optional i32 ranking;
  2: optional i32 user_id;
  3: optional i32 icon;
  4: optional string user_name;
  5: optional list<QX8_ResourceResponse> awardResource;
  6: optional QX8_ResourceResponse resource;
} (qx.role = "element")

struct QX8_WorldDungeonPVPLogResponse {
  1: optional i64 id;
  2: optional i64 time;
  3: optional string content;
  4: optional i64 fight_id;
} (qx.role = "element")

struct PlayerRankingPVPResponse {
  1: optional i32 ranking;
  2: optional i32 user_id;
  3: optional i32 icon;
  4: optional string user_name;
  5: optional i32 fighting;
  6: optional i32 prize_ranking_id;
  7: optional i32 level;
  8: optional bool leader;
  9: optional list<QX8_ResourceResponse> awardResource;
  10: optional string clan_name;
  11: optional i32 ally_num;
  12: optional i32 title_icon1;
  13: optional i32 title_icon2;
  14: optional i32 title_icon3;
  15: optional map<i32, i32> titleMap;
  16: optional i64 fighting_long;
} (qx.role = "element")
