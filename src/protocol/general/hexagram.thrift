struct QX8_GeneralGrowthLineRequest {
  1: required byte reqType;
  2: optional i32 general_id;
  3: optional i32 skill_id;
  4: optional i32 growthLineId;
} (qx.role = "request", qx.type = "229")

struct QX8_GeneralHexagramRequest {
  1: required byte reqType;
  2: optional i32 generalId;
  3: optional byte type;
  4: optional i32 instance_id;
} (qx.role = "request", qx.type = "211")

struct QX8_GeneralHexagramResponse {
  1: required byte respType;
  2: optional list<HexagramInfo> hexagramInfoList;
  3: optional byte state;
  4: optional QX8_ResourceResponse unblockResource;
  5: optional HexagramAttributesAll attributesAll;
  6: optional byte unblockState;
} (qx.role = "response", qx.type = "375")
