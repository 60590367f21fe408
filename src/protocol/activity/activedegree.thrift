struct ActiveDegreeRequest {
  1: required byte reqType;
  2: required i32 quest_id;
} (qx.role = "request", qx.type = "90")

struct ActiveDegreeResponse {
  1: required byte respType;
  2: optional i32 active_degree;
  3: optional bool has_award;
  4: optional list<ActiveMsgResponse> activeMsgResponseList;
  5: optional list<ActiveAwardResponse> activeAwardList;
  6: optional ActiveAwardResponse ActiveAwardResponse;
  7: optional ActiveMsgResponse activeMsgResponse;
  8: optional string todayWelfare;
} (qx.role = "response", qx.type = "199")

struct ActiveMsgResponse {
  1: required i32 active_id;
  2: required string active_name;
  3: optional i32 icon;
  4: optional i32 state;
  5: optional byte cdType;
  6: optional string progressDesc;
  7: optional i32 activeDegree;
  8: optional string questTarget;
  9: optional byte open_state;
  14: optional string complete_ques_desc;
  15: optional i32 exp;
  16: optional list<QX8_ResourceResponse> listAward;
} (qx.role = "element")

struct ActiveAwardResponse {
  1: required i32 id;
  2: required byte award_level;
  3: required i32 required_active;
  4: required bool had_got;
  5: optional list<QX8_ResourceResponse> listAward;
  6: optional i32 awardBoxIcon;
} (qx.role = "element")

struct ActiveDegreeAdditionResponse {
  1: required byte type;
  2: optional i32 vip_add;
  3: optional i32 gold_add;
  4: optional i32 gold_consume;
} (qx.role = "response")
