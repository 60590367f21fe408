struct QX8_FindRequest {
  1: optional byte reqType;
  2: optional i32 id;
  3: optional byte resType;
} (qx.role = "request", qx.type = "155")

struct QX8_FindAllResponse {
  1: optional byte respType;
  2: optional i32 id;
  3: optional list<QX8_FindResponse> finds;
} (qx.role = "response", qx.type = "316")

struct QX8_FindResponse {
  1: required i16 type;
  2: optional string title;
  3: optional string findName;
  4: optional i32 icon;
  5: optional string desc;
  6: optional string find;
  7: optional bool isOpen;
  8: optional i32 maxNum;
  9: optional i32 num;
  10: optional string notOpenMsg;
} (qx.role = "element")
