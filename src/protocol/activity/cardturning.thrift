struct QX8_ActivityLinkupRequest {
  1: required byte reqType;
  2: optional i32 id;
  3: optional i32 type_id;
  4: optional i32 num;
} (qx.role = "request", qx.type = "236")

struct QX8_ActivityLinkupResponse {
  1: required byte respType;
  2: optional list<LinkupInfo> linkuplist;
  3: optional i32 duration;
  4: optional i32 turnCard_times;
  5: optional i32 refesh_times;
  6: optional i32 can_buy_num;
  7: optional QX8_ResourceResponse buy_response;
  8: optional i32 back_image;
  9: optional i32 target_image;
  10: optional string content;
  11: optional i32 back_card_image;
  12: optional i32 back_ground_image;
  13: optional string all_response;
} (qx.role = "response", qx.type = "573")

struct LinkupInfo {
  1: required i32 id;
  2: optional byte state;
  3: optional i32 image;
} (qx.role = "element")
