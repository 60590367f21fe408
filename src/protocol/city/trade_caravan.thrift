struct QX8_TradeCaravanRequest {
  1: required byte reqType;
  2: optional i32 dungeon_id;
  3: optional i32 user_id;
} (qx.role = "request", qx.type = "177")

struct QX8_TradeCaravanListResponse {
  1: required byte respType;
  2: optional list<QX8_TradeCaravanResponse> tradeCaravanResponseList;
  3: optional QX8_TradeCaravanResponse tradeCaravanResponse;
  4: optional i32 dungeon_id;
  5: optional string dungeon_name;
} (qx.role = "response", qx.type = "339")

struct QX8_TradeCaravanResponse {
  1: optional i32 dungeon_id;
  2: optional string dungeon_name;
  3: optional string desc;
  4: optional list<QX8_ResourceResponse> awardResource;
  5: optional i32 times;
  6: optional byte state;
  7: optional list<i32> indexList;
  8: optional string time_desc;
  9: optional QX8_DungeonAllyUserResponse allyPlayer;
  10: optional byte carriageState;
  11: optional string allyDesc;
  12: optional byte allyState;
} (qx.role = "element")
