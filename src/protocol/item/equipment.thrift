struct QX8_WuQiRequest {
  1: optional byte reqType;
  2: optional i32 instance_id;
  3: optional i32 id;
  4: optional list<i32> decompose_list;
  5: optional i32 num;
  6: optional i32 index;
} (qx.role = "request", qx.type = "164")

struct QX8_WuQiAllResponse {
  1: optional i32 respType;
  2: optional QX8_WuQiBagResponse bagResponse;
  3: optional list<QX8_WuQiBagResponse> bagList;
  4: optional list<i32> deleteList;
  5: optional QX8_WuQiIntensifyResponse intensifyResponse;
  6: optional map<byte, i32> totalAttributeMap;
  7: optional list<QX8_WuQiIndexResponse> indexList;
  8: optional QX8_WuQiRefineResponse refineResponse;
  9: optional map<i32, QX8_WuQiDetailResponse> wuqiGem;
  10: optional map<byte, i32> specialAttributeMap;
  11: optional list<QX8_WuQiResonateResponse> resonateList;
} (qx.role = "response", qx.type = "325")

struct QX8_WuQiIndexResponse {
  1: optional i32 user_id;
  2: optional i32 index;
  3: optional QX8_WuQiBagResponse wuqi;
  4: optional QX8_WuQiIntensifyResponse wuqiIntensify;
  5: optional QX8_WuQiRefineResponse wuqiRefine;
  6: optional map<i32, QX8_WuQiDetailResponse> wuqiGem;
  7: optional i32 gem_icon;
  8: optional string gem_name;
  9: optional string indexName;
} (qx.role = "element")

struct QX8_WuQiIntensifyResponse {
  1: optional i32 bodyPartId;
  2: optional i32 level;
  3: optional i32 requiredLevel;
  4: optional string description;
  5: optional map<byte, i32> attributeMap;
  6: optional map<byte, i32> nextAttributeMap;
  7: optional list<QX8_ResourceResponse> resourceList;
} (qx.role = "element")

struct QX8_WuQiRefineResponse {
  1: optional i32 bodyPartId;
  2: optional i32 refine_level;
  3: optional i32 requiredLevel;
  4: optional string description;
  5: optional i32 add_attribute;
  6: optional i32 next_add_attribute;
  7: optional map<byte, i32> attributeMap;
  8: optional map<byte, i32> nextAttributeMap;
  9: optional list<QX8_ResourceResponse> resourceList;
} (qx.role = "element")

struct QX8_WuQiResonateResponse {
  1: optional byte resonate_type;
  2: optional map<byte, i32> attributeMap;
  3: optional string description;
  4: optional i32 level;
  5: optional map<byte, i32> nextAttributeMap;
  6: optional string nextDescription;
  7: optional i32 nextLevel;
  8: optional i32 currentImg;
  9: optional i32 nextImg;
  10: optional i32 nextRequiredLevel;
} (qx.role = "element")
