struct FunctionStrongRequest {
  1: required byte reqType;
} (qx.role = "request", qx.type = "145")

struct FunctionStrongAllResponse {
  1: optional i32 max_fighting;
  2: optional list<FunctionStrongListResponse> allList;
} (qx.role = "response")

struct FunctionStrongListResponse {
  1: optional string name;
  2: optional string desc;
  3: optional string find;
  4: optional list<FunctionStrongResponse> functionStrongList;
  5: optional bool isSelection;
} (qx.role = "element")

struct FunctionStrongResponse {
  1: required byte type;
  2: optional string name;
  3: optional i32 icon;
  4: optional string desc;
  5: optional i32 fighting;
  6: optional i32 max_fighting;
  7: optional string find;
  8: optional i64 fighting_long;
} (qx.role = "element")
