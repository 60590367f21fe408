struct QX8_AnnihilateRobberRequest {
  1: required byte reqType;
  2: optional i32 userId;
  3: optional i32 dungeonId;
  4: optional i64 fight_id;
} (qx.role = "request", qx.type = "228")

struct QX8_AnnihilateRobberResponse {
  1: required byte respType;
  2: optional i32 countDown;
  3: optional byte isFight;
  4: optional byte isAward;
  5: optional list<QX8_ResourceResponse> allAward;
  6: optional list<RobberInfo> robberInfoList;
  7: optional byte allAwardState;
  8: optional i64 fight_id;
  9: optional list<QX8_GeneralResponse> generalList;
  10: optional i32 dungeonId;
  11: optional byte state;
  12: optional string userName;
  13: optional i32 userId;
} (qx.role = "response", qx.type = "393")
