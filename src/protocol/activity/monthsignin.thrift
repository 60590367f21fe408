struct MonthQianDaoRequest {
  1: required byte reqType;
  2: optional i32 day;
} (qx.role = "request", qx.type = "136")

struct MonthQianDaoResponse {
  1: required byte respType;
  2: optional i32 day;
  3: optional i32 times;
  4: optional i32 month_day;
  5: optional i32 month;
  6: optional list<MonthQianDao> monthQianDaoList;
} (qx.role = "response", qx.type = "288")

struct MonthQianDao {
  1: required i32 day;
  2: required QX8_ResourceResponse awardList;
  3: required i32 vip_level;
  4: required byte state;
} (qx.role = "element")
