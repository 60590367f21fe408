struct TopRequest {
  1: required byte reqType;
  2: optional byte worship_type;
} (qx.role = "request", qx.type = "83")

struct TopResponse {
  1: required byte respType;
  2: optional list<TopTypeResponse> top;
  3: optional list<TopWorshipResponse> topWorshipList;
  4: optional TopTypeResponse topTypeResponse;
} (qx.role = "response", qx.type = "381")

struct TopTypeResponse {
  1: required byte resp;
  2: required string type_name;
  3: required string type_value;
  4: optional list<TopPlayerResponse> top;
} (qx.role = "element")

struct TopPlayerResponse {
  1: required i32 top_id;
  2: required string top_name;
  3: required i32 user_id;
  4: required string user_name;
  5: required i32 contrast;
  6: required i32 user_icon;
  7: optional string guanzhi;
  8: optional byte state;
  9: optional string cabinet;
  10: optional list<QX8_ResourceResponse> resourceList;
  11: optional i32 title_icon1;
  12: optional i32 title_icon2;
  13: optional i32 title_icon3;
  14: optional map<string, string> topValue;
  15: optional map<i32, i32> titleMap;
} (qx.role = "element")

struct TopWorshipResponse {
  1: required byte type;
  2: required string worship_name;
  3: required i32 user_id;
  4: required string name;
  5: required i32 image;
  6: required i32 num;
  7: optional byte state;
  8: optional list<i32> equipment;
  9: required i32 specialty;
  10: optional list<UpdatePlayerAttributeResponse> attributeList;
} (qx.role = "element")
