struct QX8_LuoyangFightRequest {
  1: required byte reqType;
  2: optional i32 point_id;
  3: optional i32 troopsId;
  4: optional map<i32, map<i32, i32>> general_site;
  5: optional list<i32> troopsIdList;
  6: optional string content;
  7: optional i32 instanceId;
  8: optional i32 targetTroopsId;
  9: optional i32 targetUserId;
  10: optional i64 fight_id;
} (qx.role = "request", qx.type = "247")

struct QX8_LuoyangResponse {
  1: required byte respType;
  2: optional byte state;
  3: optional PointResponse pointResponse;
  4: optional list<PointResponse> pointResponseList;
  5: optional list<TroopsResponse> myTroopsList;
  6: optional list<QX8_ResourceResponse> awardsList;
  7: optional list<string> contentList;
  8: optional string desc;
  9: optional map<i32, i32> troopsIdOccupyValueMap;
  10: optional map<i32, FightWayResponse> fightWayResponseList;
  11: optional list<TroopsResponse> troopsResponseList;
  12: optional i64 serverTime;
  13: optional bool attank;
  14: optional i64 fight_id;
  15: optional list<QX8_GeneralResponse> generalList;
  17: optional byte fight_result;
  18: optional string userName;
  19: optional i32 user_id;
  20: optional i32 attackScoreValue;
  21: optional i32 defendScoreValue;
  22: optional i32 consumeFood;
  23: optional list<i32> attackBaseCampPointList;
  24: optional list<i32> defendBaseCampPointList;
} (qx.role = "response")

struct LuoyangFightRanking {
  1: required i32 ranking_id;
  2: optional i32 user_id;
  3: optional string playerName;
  4: optional i32 clan_id;
  5: optional i32 rankingValue;
  6: optional QX8_ResourceResponse resourceResponse;
} (qx.role = "element")
