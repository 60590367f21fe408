struct QX8_DungeonAllyRequest {
  1: optional byte reqType;
  2: optional i32 dungeon_id;
  3: optional i32 user_id;
  4: optional string ally_msg;
} (qx.role = "request", qx.type = "161")

struct QX8_DungeonAllyAllResponse {
  1: optional byte respType;
  2: optional QX8_DungeonAllyQueryResponse queryResponse;
  3: optional list<QX8_DungeonAllyUserResponse> userListResponse;
  4: optional QX8_DungeonAllyMatchingResponse matchingResponse;
  5: optional string ally_msg;
  6: optional list<QX8_DungeonAllyLogResponse> dungeonAllyLogList;
  7: optional QX8_DungeonAllyLogResponse dungeonAllyLogResponse;
  8: optional i32 dungeon_id;
  9: optional list<AllyChatResponse> allyChatList;
  10: optional byte isOneAlly;
} (qx.role = "response", qx.type = "322")

struct QX8_DungeonAllyUserResponse {
  1: optional i32 dungeon_id;
  2: optional i32 user_id;
  3: optional string user_name;
  4: optional i32 icon;
  5: optional i32 level;
  6: optional i32 fighting;
  7: optional i32 clan;
  8: optional i32 clan_ranking;
  9: optional i32 online_state;
  10: optional string offline_time;
  11: optional bool leader;
  12: optional i32 dungeon_ranking;
  13: optional i32 city_index;
  14: optional bool state;
  15: optional i32 help_times;
  16: optional bool thank;
  17: optional i32 outUserId;
  18: optional byte isPrivilegeCard;
  19: optional i32 title_icon1;
  20: optional i32 title_icon2;
  21: optional i32 title_icon3;
  22: optional list<UpdatePlayerAttributeResponse> playerDatas;
  23: optional map<i32, i32> titleMap;
  24: optional i64 fighting_long;
} (qx.role = "element")

struct QX8_DungeonAllyQueryResponse {
  1: optional i32 dungeon_id;
  2: optional i32 image;
  3: optional string msg;
} (qx.role = "element")

struct QX8_DungeonAllyMatchingResponse {
  1: optional i32 dungeon_id;
  2: optional i32 image;
  3: optional string msg;
  4: optional i32 effect_id;
} (qx.role = "element")

struct QX8_DungeonAllyLogResponse {
  1: optional i32 id;
  2: optional i32 user_id;
  3: optional i32 target_user_id;
  4: optional byte msg_type;
  5: optional string time;
  6: optional string msg;
  7: optional i64 helpTime;
} (qx.role = "element")

struct AllyChatResponse {
  1: required string content;
  2: required i32 user_id;
  3: optional string user_name;
  4: optional i32 icon;
  5: optional string chatTime;
  6: optional i32 msg_id;
  7: optional i32 msg_state;
  8: optional i64 id;
  9: optional string gotoCmd;
  10: optional string cabinetName;
} (qx.role = "element")
