struct QX8_DungeonEliteTrialRequest {
  1: required byte reqType;
  2: optional i32 map_id;
  3: optional i32 id;
} (qx.role = "request", qx.type = "217")

struct QX8_DungeonEliteTrialResponse {
  1: required byte respType;
  2: optional string name;
  3: optional list<DungeonEliteGroup> dungeonEliteGroupList;
  4: optional list<EliteTrialInfo> eliteTrialInfoList;
  5: optional string desc;
  6: optional string cmdGoTo;
  7: optional byte isFight;
} (qx.role = "response", qx.type = "494")

struct DungeonEliteGroup {
  1: optional i32 map_id;
  2: optional string name;
  3: optional byte state;
  4: optional i32 num;
  5: optional i32 maxNum;
  6: optional list<QX8_ResourceResponse> award;
  7: optional byte awardState;
} (qx.role = "element")

struct EliteTrialInfo {
  1: optional i32 id;
  2: optional string name;
  3: optional byte state;
  4: optional i32 image;
  5: optional list<QX8_ResourceResponse> award;
  6: optional string desc;
  7: optional i64 suggestFighting;
  8: optional string conditionStr;
} (qx.role = "element")
