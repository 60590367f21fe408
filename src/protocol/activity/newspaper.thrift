struct QX9_NewspaperRequest {
  1: required byte reqType;
  2: optional list<i32> opration_type;
} (qx.role = "request", qx.type = "251")

struct QX9_NewspaperResponse {
  1: optional byte reqType;
  2: optional list<NewspaperInfo> newspaperInfoList;
  3: optional map<i32, string> oprationTypeMap;
  4: optional i32 state;
  5: optional i32 surplusTime;
  6: optional i32 allSurplusTime;
  7: optional i32 rewardState;
  8: optional list<QX8_ResourceResponse> rewardInfoList;
} (qx.role = "response", qx.type = "574")

struct NewspaperInfo {
  1: optional string playerName;
  2: optional i64 create_time;
  3: optional list<NewspaperPlateInfo> newspaperPlateInfos;
} (qx.role = "element")

struct NewspaperPlateInfo {
  1: optional i32 id;
  2: optional string title;
  3: optional string reporter;
  4: optional string content;
  5: optional i32 icon;
} (qx.role = "element")
