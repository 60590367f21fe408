struct UpdateGeneralAttributeResponse {
  1: required i32 general_id;
  2: required i16 attribute_id;
  3: optional i32 attribute_value;
  4: optional i64 attribute_value_long;
  5: optional string attribute_str;
  6: optional list<i32> attribute_list;
} (qx.role = "response", qx.type = "41")

struct UpdateGeneralAttributeListResponse {
  1: required list<UpdateGeneralAttributeResponse> attrList;
} (qx.role = "response", qx.type = "102")

struct UpdateGeneralPropertyResponse {
  1: required i32 general_id;
  2: optional i64 exp;
  3: optional i64 upgradeNeedExp;
  4: optional map<byte, i32> attributeMap;
  5: optional list<i32> equipment_buff;
  6: optional map<byte, i64> attributeMap_long;
} (qx.role = "response", qx.type = "108")

struct UpdateGeneralPropertyListResponse {
  1: required list<UpdateGeneralPropertyResponse> generalList;
} (qx.role = "response", qx.type = "109")
