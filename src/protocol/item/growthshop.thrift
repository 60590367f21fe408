struct QX8_GenralAwardRequest {
  1: required byte reqType;
  2: optional i32 genral_id;
  3: optional i32 id;
} (qx.role = "request", qx.type = "221")

struct QX8_GenralAwardResponse {
  1: required byte respType;
  2: optional string title;
  3: optional list<GenralAwardGroup> genralAwardGroupList;
  4: optional i32 genral_id;
  5: optional i32 id;
  6: optional i32 image;
} (qx.role = "response", qx.type = "385")
