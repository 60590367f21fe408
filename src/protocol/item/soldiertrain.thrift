struct QX8_PlayerSoldiersTrainRequest {
  1: optional byte reqType;
  2: optional i32 soldiers_id;
  3: optional i32 level;
} (qx.role = "request", qx.type = "159")

struct QX8_PlayerSoldiersTrainAllResponse {
  1: optional byte respType;
  2: optional QX8_PlayerSoldiersTrainAttResponse attResponse;
  3: optional list<QX8_PlayerSoldiersTrainResponse> listResponse;
  4: optional list<QX8_PlayerSoldiersTrainTypeResponse> typeListResponse;
  5: optional QX8_PlayerSoldiersTrainResponse trainResponse;
} (qx.role = "response", qx.type = "320")

struct QX8_PlayerSoldiersTrainTypeResponse {
  1: optional i32 soldiers_id;
  2: optional i32 level;
  3: optional string name;
  4: optional i32 image;
  5: optional i32 max_level;
  6: optional bool isCanUpgrade;
  7: optional i32 effect;
} (qx.role = "element")

struct QX8_PlayerSoldiersTrainResponse {
  1: optional i32 soldiers_id;
  2: optional i32 level;
  3: optional i32 train_id;
  4: optional string name;
  5: optional i32 image;
  6: optional string desc;
  7: optional list<QX8_ResourceResponse> upgradeConditionList;
  8: optional byte state;
} (qx.role = "element")

struct QX8_PlayerSoldiersTrainAttResponse {
  1: optional i32 soldiers_id;
  2: optional map<byte, i32> total_property;
  3: optional string all_desc;
} (qx.role = "element")
