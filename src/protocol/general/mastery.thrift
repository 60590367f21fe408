struct QX8_GeneralMasteryRequest {
  1: required byte reqType;
  2: optional i32 general_id;
} (qx.role = "request", qx.type = "241")

struct QX8_GeneralMasteryResponse {
  1: optional byte reqType;
  2: optional list<GeneralMasterySkill> generalMasterySkills;
  3: optional i32 restraint_icon;
  4: optional list<string> attributes;
  5: optional list<QX8_ResourceResponse> upResource;
  6: optional string describe;
} (qx.role = "response", qx.type = "407")
