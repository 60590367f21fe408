struct QX8_GeneralAwakenRequest {
  1: optional byte reqType;
  2: optional i32 general_id;
} (qx.role = "request", qx.type = "188")

struct QX8_GeneralAwakenResponse {
  1: optional byte respType;
  2: optional map<string, string> awakenAttributeMap;
  3: optional map<string, string> nextAwakenAttributeMap;
  4: optional list<SpecialAttribute> specialList;
  5: optional byte operationType;
  6: optional list<QX8_ResourceResponse> resourceList;
} (qx.role = "response", qx.type = "352")
