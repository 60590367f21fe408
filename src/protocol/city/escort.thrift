struct QX8_PlayerEscortRequest {
  1: required byte reqType;
  2: optional i32 id;
  3: optional map<i32, map<i32, i32>> generalTroops;
  4: optional map<i32, i32> escortTroops;
  5: optional i32 troopId;
  6: optional i32 report_id;
} (qx.role = "request", qx.type = "248")

struct QX8_PlayerEscortResponse {
  1: required byte respType;
  2: optional list<QX8_PlayerEscortTroops> playerEscortTroopsList;
  3: optional list<QX8_EscortTroops> escortTroopsList;
  4: optional list<QX8_EscortWarReport> escortWarReportList;
  5: optional QX8_PlayerEscortGoods playerEscortGoods;
  6: optional i32 escortState;
  7: optional QX8_PlayerEscortTroops playerEscortTroops;
  8: optional i32 attackCount;
  9: optional QX8_EscortTomb tomb;
  10: optional i32 escortCount;
  11: optional i32 coolingTime;
} (qx.role = "response", qx.type = "415")

struct QX8_PlayerEscortTroops {
  1: required i32 user_id;
  2: required string user_name;
  3: optional i32 isType;
  4: optional i32 surplusTime;
  5: optional i32 allSurplusTime;
  6: optional i32 protectCDTime;
  7: optional i32 icon;
  8: optional i32 cost;
  9: optional i32 troopsNum;
  10: optional list<QX8_EscortTroops> escortTroops;
  11: optional QX8_PlayerEscortGoods goods;
  12: optional i32 lineIndex;
} (qx.role = "element")

struct QX8_PlayerEscortGoods {
  1: required i32 id;
  2: required i32 user_id;
  3: optional i32 integral;
  4: optional list<QX8_ResourceResponse> itemResource;
  5: optional QX8_ResourceResponse resource;
  6: optional i32 troopdsMaxNum;
  7: optional i32 troopdsMinNum;
  8: optional i32 surplusTime;
  9: optional i32 icon;
} (qx.role = "element")

struct QX8_EscortTroops {
  1: required i32 id;
  2: required i32 user_id;
  3: required string troopsName;
  4: optional i32 isDie;
  5: optional i32 surplusTime;
  6: optional map<i32, QX8_GeneralResponse> general_list;
  7: optional i32 isWorship;
  8: optional i32 fighting;
  9: optional i32 icon;
  10: optional i64 fighting_long;
} (qx.role = "element")

struct QX8_EscortWarReport {
  1: required i32 id;
  2: optional i32 type;
  3: optional i32 isCounterattack;
  4: optional i32 fighting;
  5: optional list<QX8_GeneralResponse> fightList;
  6: optional string fightTroopsName;
  7: optional string desc;
  8: optional i32 user_id;
  9: optional i32 troop_id;
} (qx.role = "element")

struct QX8_EscortTomb {
  1: required string desc;
  2: optional i32 user_id;
  3: optional i32 troop_id;
  4: optional i32 report_id;
} (qx.role = "element")
