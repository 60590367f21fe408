struct QX8_BiographiesEventRequest {
  1: required byte reqType;
  2: optional i32 eventId;
} (qx.role = "request", qx.type = "182")

struct QX8_BiographiesEventResponse {
  1: optional byte respType;
  2: optional list<BiographiesEvent> parentList;
  3: optional list<BiographiesEvent> subList;
  4: optional i32 eventId;
} (qx.role = "response", qx.type = "500")

struct BiographiesEvent {
  1: required i32 eventId;
  2: required string eventName;
  3: optional byte eventType;
  4: optional string eventDesc;
  5: optional string progressDesc;
  6: optional byte state;
  7: optional i32 icon;
  8: optional list<QX8_ResourceResponse> resourceList;
  9: optional i64 times;
  10: optional string not_soldiers_type;
  11: optional string not_clan;
  12: optional string prohibit_json;
  13: optional string eventPassName;
} (qx.role = "element")
