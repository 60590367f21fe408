struct QX8_GrowthLineResponse {
  1: required byte reqType;
  2: optional i32 general_id;
  3: optional list<GrowthLineResponse> growthLineList;
  4: optional i32 skillTatolNum;
  5: optional GrowthLineResponse growthLineResponse;
} (qx.role = "response", qx.type = "394")

struct GrowthLineResponse {
  1: optional i32 growthLineId;
  2: optional string name;
  3: optional string goToCmd;
  4: optional list<QX8_NewGeneralSkillResponse> generalSkillResponseList;
  5: optional i32 requiredLevel;
  6: optional i32 general_id;
} (qx.role = "element")
