struct PlayerCityRequest {
  1: required byte reqType;
  2: required byte constructType;
} (qx.role = "request", qx.type = "24")

struct PlayerCityResponse {
  1: required list<ConstructResponse> constructResponseList;
} (qx.role = "response", qx.type = "24")

struct ConstructResponse {
  1: required byte constructType;
  2: required string name;
  3: required i32 level;
  4: required string desc;
  5: required i32 needMoney;
  6: required i32 cdTime;
  7: optional string needCondition;
  8: optional string quickUpgrade;
  9: optional i32 image;
} (qx.role = "element")

struct QX8_PlayerCityNewRequest {
  1: required byte reqType;
  2: optional i32 user_id;
  3: optional i32 build_id;
  4: optional i32 store_id;
  5: optional i32 dungeon_id;
} (qx.role = "request")

struct QX8_PlayerCityNewAllResponse {
  1: optional byte respType;
  3: optional list<QX8_DungeonBuildResponse> cityBuildList;
  4: optional list<QX8_PlayerCityNewRankingResponse> rankingList;
  5: optional list<QX8_PlayerCityNewFightResponse> fightInfoList;
  9: optional list<QX8_ResourceResponse> totalOutputResource;
  10: optional list<QX8_ResourceResponse> maxTotalOutputResource;
  11: optional list<QX8_ResourceResponse> nowOutputResource;
  12: optional QX8_PlayerCityTurnplateResponse turnplateResponse;
  13: optional QX8_PlayerCityNewStealResponse stealResponse;
  14: optional i32 token;
  15: optional i32 max_token;
  16: optional i32 cd_time;
  17: optional byte state;
  18: optional byte shield_num;
  19: optional i32 index;
  20: optional list<QX8_ResourceResponse> awardResource;
  21: optional list<QX8_PlayerCityNewMsgResponse> cityMsgList;
  22: optional i32 map_id;
} (qx.role = "response")

struct QX8_PlayerCityNewRankingResponse {
  1: optional i32 user_id;
  2: optional string user_name;
  3: optional i32 parent_user_id;
  4: optional string msg;
  5: optional string dateTime;
  6: optional i32 num;
  7: optional i32 user_icon;
  8: optional i32 user_fighing;
  9: optional i32 user_level;
} (qx.role = "element")

struct QX8_PlayerCityNewFightResponse {
  1: optional i32 target_user_id;
  2: optional string target_user_name;
  3: optional i32 target_user_icon;
  4: optional i32 target_user_fighing;
  5: optional string dateTime;
  6: optional string msg;
  7: optional byte type;
  8: optional i32 target_user_level;
  9: optional byte isSkip;
  10: optional i64 target_user_fighing_long;
} (qx.role = "element")

struct QX8_PlayerCityNewMsgResponse {
  1: optional i32 user_id;
  2: optional string msg;
  3: optional string dateTime;
} (qx.role = "element")

struct QX8_PlayerCityNewStealResponse {
  1: optional i32 user_id;
  2: optional string user_name;
  3: optional i32 user_icon;
  4: optional list<QX8_ResourceResponse> stealResource;
  5: optional list<QX8_PlayerCityNewStealUserResponse> userInfoList;
  6: optional i32 user_level;
  7: optional i32 user_fighing;
  8: optional i64 user_fighing_long;
} (qx.role = "element")

struct QX8_PlayerCityNewStealUserResponse {
  1: optional i32 user_id;
  2: optional string user_name;
  3: optional i32 city_icon;
  4: optional string official;
  5: optional i32 badge;
  6: optional list<QX8_ResourceResponse> userResource;
} (qx.role = "element")

struct QX8_PlayerCityTurnplateResponse {
  1: optional i32 user_id;
  2: optional string user_name;
  3: optional i32 user_icon;
  4: optional list<QX8_ResourceResponse> userResource;
  5: optional i32 consume_token;
  6: optional list<QX8_PlayerCityTurnplateInfoResponse> turnplateInfoList;
  7: optional i32 user_level;
  8: optional i32 user_fighing;
} (qx.role = "element")

struct QX8_PlayerCityTurnplateInfoResponse {
  1: optional i32 index;
  4: optional i32 type;
  5: optional QX8_ResourceResponse resource;
} (qx.role = "element")
