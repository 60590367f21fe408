struct QX8_PlayerResponse {
  1: required i32 user_id;
  2: required i32 nameColor;
  3: required string userName;
  4: required string signal;
  7: required byte vipLvl;
  8: required i16 token;
  9: required i32 maxTokenNum;
  10: required string serverName;
  13: required i32 serverId;
  11: required byte sex;
  12: required i32 account_id;
  15: required i32 playerLevel;
  16: required byte clan;
  22: required i32 exp;
  23: required i32 expNextLevel;
  24: required i32 icon;
  25: required i32 map_id;
  36: optional list<UpdatePlayerAttributeResponse> attributeList;
} (qx.role = "element")

struct UpdatePlayerAttributeResponse {
  1: required i16 attribute_id;
  2: optional i32 attribute_value;
  3: optional i64 attribute_value_long;
  4: optional string attribute_str;
  5: optional list<i32> attribute_list;
  6: optional map<i32, i32> attribute_map;
} (qx.role = "response", qx.type = "37")

struct UpdatePLayerAttributeListResponse {
  1: required list<UpdatePlayerAttributeResponse> attrList;
} (qx.role = "response", qx.type = "38")

struct QX8_PlayerUpdateRequest {
  1: required byte reqType;
  2: optional string userName;
  3: optional i32 icon;
} (qx.role = "request", qx.type = "176")
