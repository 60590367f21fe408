struct QianDaoRequest {
  1: required byte reqType;
  2: required byte number;
  3: optional i32 id;
} (qx.role = "request", qx.type = "60")

struct QianDaoResponse {
  1: required byte respType;
  2: required byte currentDay;
  3: required byte times;
  4: optional byte number;
  5: optional map<byte, byte> dayStateMap;
  6: optional map<byte, QianDaoAwardResponse> qianDaoAwardMap;
  7: optional string title;
  8: optional string desc;
} (qx.role = "element")

struct QianDaoAwardResponse {
  1: required i32 id;
  2: required byte type;
  3: optional ResourceListResponse awardList;
  4: required i32 vip_rate;
  5: optional byte state;
  6: optional i32 vip_gold_rate;
} (qx.role = "element")

struct ResourceListResponse {
  1: required list<QX8_ResourceResponse> listResponse;
} (qx.role = "element")
