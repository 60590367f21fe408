struct QX8_FightDrumRequest {
  1: optional byte reqType;
} (qx.role = "request", qx.type = "157")

struct QX8_FightDrumAllResponse {
  1: optional byte respType;
  2: optional list<QX8_FightDrumResponse> drumList;
  3: optional i32 level;
  4: optional i32 goods_id;
  5: optional string time;
  6: optional i32 max_level;
  7: optional i32 amount;
  8: optional i32 originalAmount;
  9: optional string content;
} (qx.role = "response", qx.type = "318")

struct QX8_FightDrumResponse {
  1: optional i32 level;
  2: optional string name;
  3: optional i32 icon;
  4: optional string desc;
  8: optional list<QX8_ResourceResponse> upgradeConditionList;
} (qx.role = "element")
