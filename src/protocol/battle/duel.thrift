struct GeneralOneVsOneRequest {
  1: required byte reqType;
  2: optional i32 general_id;
  3: optional i32 parent_general_id;
  4: optional list<i32> strategyList;
  5: optional i32 clear_up_time;
  6: optional byte strategy_type;
} (qx.role = "request", qx.type = "169")

struct GeneralOneVsOneResponse {
  1: required byte respType;
  2: optional list<FightAgainst> fightAgainstList;
  3: optional i32 need_gold;
  4: optional list<Strategy> strategyList;
  5: optional i32 strategy_num;
  6: optional list<ChildFightAgainst> childFightAgainstList;
  7: optional i32 refesh_times;
  8: optional i32 max_refesh_times;
} (qx.role = "response", qx.type = "493")
