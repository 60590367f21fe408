struct CDTimeRequest {
  1: required byte reqType;
  2: required i32 id;
} (qx.role = "request", qx.type = "28")

struct CDTimeResponse {
  1: required i32 id;
  2: required i32 type;
  3: required i32 cdTime;
  4: required bool isCanUse;
  5: required string name;
  6: required string desc;
  7: required byte color;
  8: required i32 image_id;
  9: required byte state;
  10: optional string vipDesc;
} (qx.role = "response", qx.type = "31")

struct CDTimeListResponse {
  1: required list<CDTimeResponse> cdTimeResponseList;
} (qx.role = "response", qx.type = "33")
