struct QX8_OpenPackageRequest {
  1: required byte reqType;
  2: optional i32 itemId;
  3: optional i32 itemNumber;
  4: optional i32 orginItemId;
  5: optional i32 index;
  6: optional byte type;
} (qx.role = "request", qx.type = "184")

struct QX8_OpenPackageResponse {
  1: required byte respType;
  2: optional list<QX8_ResourceResponse> awardResourceList;
  3: optional i32 orginItemId;
} (qx.role = "response", qx.type = "560")
