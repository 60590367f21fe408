struct QX8_LoongSoulRequest {
  1: required byte reqType;
  2: optional list<i32> listIds;
} (qx.role = "request", qx.type = "167")

struct QX8_LoongSoulResponse {
  1: optional byte respType;
  2: optional map<byte, i32> attributeMap;
  3: optional string description;
  4: optional i32 level;
  5: optional map<byte, i32> nextAttributeMap;
  6: optional string nextDescription;
  7: optional i32 nextLevel;
  8: optional i32 exp;
  9: optional i32 upgrade;
  10: optional list<QX8_LoongSoulTraitResponse> traitList;
} (qx.role = "response", qx.type = "329")

struct QX8_LoongSoulTraitResponse {
  1: optional i32 trait;
  2: optional string desc;
} (qx.role = "element")
