struct PickPeachRequest {
  1: required byte reqType;
} (qx.role = "request", qx.type = "76")

struct PickPeachResponse {
  1: optional byte respType;
  2: required i32 id;
  3: optional string name;
  4: optional i32 requiredLevel;
  5: optional list<QX8_ResourceResponse> awardList;
  6: optional list<QX8_ResourceResponse> firstAwardList;
  7: optional i32 nextId;
  8: optional string nextName;
  9: optional i32 nextRequiredLevel;
  10: optional list<QX8_ResourceResponse> nextAwardList;
  11: optional list<QX8_ResourceResponse> nextFirstAwardList;
  12: optional list<PickPeachPoint> pickPeachPointList;
  13: optional i32 surplus_num;
  14: optional QX8_ResourceResponse consumeResource;
  15: optional i32 invite_num;
  16: optional i32 garrison_num;
  17: optional byte is_upgrade;
  18: optional i32 image_id;
  19: optional string talk_context;
  20: optional bool canEmbattle;
  21: optional map<i32, QX8_GeneralResponse> fightList;
} (qx.role = "response", qx.type = "496")

struct PickPeachPoint {
  1: optional i32 dungeon_general_id;
  2: optional string dungeon_general_name;
  3: optional i32 requiredLevel;
  4: optional i32 image;
  5: optional i32 state;
  6: optional i32 garrison_icon;
} (qx.role = "element")
