struct QX8_FormationRequset {
  1: required byte reqType;
  2: optional i32 id;
  3: optional map<i32, list<i32>> genrealMap;
} (qx.role = "request", qx.type = "204")

struct QX8_FormationAllResponse {
  1: required byte respType;
  2: optional list<Formation> formationList;
  3: optional string attributesStr;
  4: optional list<i32> battleGeneralFightList;
  5: optional list<i64> battleGeneralFightList_long;
} (qx.role = "response", qx.type = "368")
