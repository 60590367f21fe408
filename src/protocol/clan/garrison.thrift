struct QX8_ClanFightGarrisonRequest {
  1: required byte reqType;
  2: optional i32 point_id;
  3: optional i32 userId;
  4: optional list<i32> troopsList;
} (qx.role = "request", qx.type = "227")

struct QX8_ClanFightGarrisonResponse {
  1: required byte reqType;
  2: optional i32 point_id;
  3: optional list<QX8_ClanFightGarrisonPlayerInfo> players;
  4: optional list<ClanFightTroopsResponse> troops;
  5: optional list<string> dispatchLogs;
} (qx.role = "response", qx.type = "392")

struct QX8_ClanFightGarrisonPlayerInfo {
  1: optional i32 userId;
  2: optional string name;
  3: optional i32 icon;
  4: optional i32 image;
  5: optional i64 fighting;
  6: optional byte state;
} (qx.role = "element")
