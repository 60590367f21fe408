struct ClanRequest {
  1: required byte reqType;
  2: optional i32 clan_id;
  3: optional string user_name;
  4: optional string notice;
  5: optional i32 donate_money;
  6: optional i32 donate_gold;
  7: optional byte donate_type;
} (qx.role = "request", qx.type = "92")

struct ClanListResponse {
  1: required byte respType;
  2: optional list<ClanResponse> clanList;
  3: optional bool isNotice;
  4: optional bool isWorship;
  5: optional string voteMsg;
  6: optional list<DungeonAllyResponse> dungeonAllyList;
  7: optional string notice;
  8: optional map<i64, string> event_map;
  9: optional TopTypeResponse topTypeResponse;
  10: optional i64 treasury_resources;
  11: optional i32 tatol_knowledge_level;
  12: optional i32 weapon_num;
  13: optional string postion;
  14: optional i32 contribute;
  15: optional i32 kingUserId;
} (qx.role = "response", qx.type = "203")

struct ClanResponse {
  1: required i32 clan_id;
  2: required string clan_name;
  3: optional i64 treasury_money;
  4: optional i32 worship_num;
  5: optional string notice;
  6: optional list<ClanOfficerResponse> officerList;
  7: optional i32 rule_days;
  8: optional i32 icon;
  9: optional byte stateNum;
  10: optional list<ClanNoticeResponse> noticeList;
} (qx.role = "response", qx.type = "201")

struct DungeonAllyResponse {
  1: required i32 user_id;
  3: required string userName;
  4: required i32 icon;
  5: required i32 playerLevel;
  6: required byte sex;
  7: required string dungeonAlly;
  8: required i32 dungeon_id;
} (qx.role = "element")
