struct QX8_ChimenRequest {
  1: required byte reqType;
  2: optional i32 id;
  3: optional i32 chimenId;
} (qx.role = "request", qx.type = "212")

struct QX8_ChimenResponse {
  1: required byte respType;
  2: optional list<ChimenInfo> chimenInfoList;
  3: optional list<ChimenCheckpointInfo> chimenCheckpointInfoList;
  4: optional i32 sweepNum;
  5: optional map<byte, i32> dropResourceMap;
  6: optional i32 chimenCheckpointBgImage;
  7: optional string chimenCheckpointDesc;
} (qx.role = "response", qx.type = "497")

struct ChimenInfo {
  1: optional i32 chimenId;
  2: optional string name;
  3: optional i32 elite_id;
  4: optional i32 elite_progress;
  5: optional i32 elite_max_progress;
  6: optional byte state;
  7: optional string desc;
  8: optional string unlockDesc;
  9: optional i32 bgImage;
  10: optional i32 image;
} (qx.role = "element")

struct ChimenCheckpointInfo {
  1: optional i32 id;
  2: optional i32 icon;
  3: optional byte state;
  4: optional map<i32, string> generalMap;
  5: optional string eventDesc;
  6: optional string conditionDesc;
  7: optional string conditionStr;
  8: optional i32 chimenId;
} (qx.role = "element")
