struct QX8_AlmightyRequest {
  1: required byte reqType;
  2: optional i32 general_id;
  3: optional byte useType;
} (qx.role = "request", qx.type = "201")

struct QX8_AlmightyResponse {
  1: required byte reqType;
  2: optional string name;
  3: optional list<QX8_ResourceResponse> resourceList;
  4: optional list<QX8_ResourceResponse> useResourceList;
  5: optional i32 general_id;
  6: optional byte useType;
} (qx.role = "response", qx.type = "365")
