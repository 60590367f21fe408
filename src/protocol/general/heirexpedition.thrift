struct QX8_ChildrenBanditRequest {
  1: required byte reqType;
  2: optional i32 id;
  3: optional list<i32> children_ids;
} (qx.role = "request", qx.type = "233")

struct QX8_ChildrenBanditResponse {
  1: required byte respType;
  2: optional ChildrenKillBandit childrenKillBandit;
  3: optional list<ChildrenTask> childrenTask;
  4: optional list<i32> childrenIdList;
  5: optional list<i32> oneKeyChildrenIdList;
  6: optional string astrict_description;
  7: optional i32 astrict_num;
  8: optional list<QX8_ResourceResponse> refresResource;
  9: optional list<QX8_ResourceResponse> itemCondition;
} (qx.role = "response", qx.type = "580")

struct QX8_ChildrenSuitBattleRequest {
  1: required byte reqType;
  2: optional i32 map_id;
  3: optional i32 battle_id;
} (qx.role = "request", qx.type = "240")

struct QX8_ChildrenSuitBattleResponse {
  1: optional byte reqType;
  2: optional list<ChildrenSuitMap> childrenSuitMapList;
  3: optional i32 times;
} (qx.role = "response", qx.type = "586")
