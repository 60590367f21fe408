struct StoreRequest {
  1: required byte reqType;
  2: required i32 instanceID;
  3: required i32 num;
} (qx.role = "request", qx.type = "59")

struct StoreListResponse {
  1: required byte respType;
  2: required list<StoreResponse> listStore;
} (qx.role = "response")

struct StoreResponse {
  1: required i32 instanceID;
  2: required i32 nums;
  3: required byte consume_type;
  4: required i32 consume;
  5: optional QX8_ItemDetailResponse itemDetail;
  6: optional bool sale;
  7: optional bool limit;
  8: optional bool down;
  9: optional i32 sale_consume;
  10: optional i32 limit_time;
} (qx.role = "element")
