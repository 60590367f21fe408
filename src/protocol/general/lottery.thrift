struct QX8_GeneralLotteryRequest {
  1: optional byte reqType;
  2: optional i32 lottery_type;
  3: optional i32 lottery_num;
  4: optional i32 dungeon_id;
} (qx.role = "request", qx.type = "172")

struct QX8_GeneralLotteryAllResponse {
  1: optional byte respType;
  2: optional list<QX8_GeneralLotteryResponse> listResponse;
  3: optional list<QX8_ResourceResponse> listResource;
  4: optional string msg;
  5: optional list<QX8_GeneralResponse> generalResponseList;
} (qx.role = "response", qx.type = "334")

struct QX8_GeneralLotteryResponse {
  1: optional i32 lottery_type;
  2: optional QX8_ResourceResponse oneResource;
  3: optional QX8_ResourceResponse tenResource;
  5: optional i32 cd_time;
  6: optional string msg;
  7: optional i32 surplus_lottery_num;
  8: optional string vip_tips;
  9: optional QX8_ResourceResponse vipTenResource;
  10: optional i32 discount;
  11: optional i32 image;
} (qx.role = "element")
