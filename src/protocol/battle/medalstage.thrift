struct QX8_MedalResponse {
  1: required byte respType;
  2: optional list<ChimenInfo> chimenInfoList;
  3: optional list<ChimenCheckpointInfo> chimenCheckpointInfoList;
  4: optional i32 sweepNum;
  5: optional map<byte, i32> dropResourceMap;
  6: optional i32 chimenCheckpointBgImage;
  7: optional string chimenCheckpointDesc;
} (qx.role = "response", qx.type = "498")

struct QX8_MedalRequest {
  1: required byte reqType;
  2: optional i32 id;
  3: optional i32 chimenId;
} (qx.role = "request", qx.type = "230")
