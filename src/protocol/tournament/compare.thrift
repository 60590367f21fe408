struct QX8_CompareRequest {
  1: required byte reqType;
  2: optional i32 target_user_id;
  3: optional i32 self_general_id;
  4: optional i32 target_general_id;
  5: optional i32 attacker_user_id;
  6: optional byte generalType;
} (qx.role = "request", qx.type = "187")

struct QX8_CompareResponse {
  1: optional byte respType;
  2: optional list<CompareGeneralMsg> compareGeneralMsgList;
  3: optional list<CompareGeneralMsg> targetCompareGeneralMsgList;
  4: optional list<CompareMsg> compareMsgList;
} (qx.role = "response", qx.type = "568")
