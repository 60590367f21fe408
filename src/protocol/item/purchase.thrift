struct BuyRequest {
  1: required byte reqType;
  2: optional i32 number;
  3: optional map<i32, i32> itemMap;
  4: optional i32 resource_id;
  5: optional byte resource_type;
} (qx.role = "request", qx.type = "54")

struct QX8_BuyResponse {
  1: required byte respType;
  2: optional string title;
  3: optional list<QX8_ResourceResponse> resourceResponseList;
} (qx.role = "response")

struct QX8_2DimensionTableRequest {
  1: required byte reqType;
  2: optional i32 outer_id;
  3: optional i32 inside_id;
  4: optional i32 gift_id;
  5: optional i32 type_id;
} (qx.role = "request")

struct QX8_2DimensionTableResponse {
  1: optional byte respType;
  2: optional map<QX8_TableButton, list<QX8_TableButton>> buttons_map;
  3: optional string goto_cmd;
  4: optional string goto_text;
  5: optional list<QX8_TableGift> initAndUpdate_list;
  6: optional i32 outer_id;
  7: optional i32 inside_id;
} (qx.role = "response")

struct AwardMenuRequest {
  1: required byte award_type;
} (qx.role = "request", qx.type = "52")

struct AwardMenuListResponse {
  1: required list<AwardMenuResponse> awardMenuList;
} (qx.role = "response")

struct AwardMenuResponse {
  1: required i32 opration_id;
  2: required byte award_type;
  3: required i32 icon;
  4: required string award_name;
} (qx.role = "element")

struct AwardDeleteResponse {
  1: required byte award_type;
} (qx.role = "response")
