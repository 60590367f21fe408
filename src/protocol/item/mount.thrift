struct QX8_MountsRequest {
  1: optional byte reqType;
  2: optional i32 mounts_id;
  3: optional i32 skill_id;
} (qx.role = "request", qx.type = "163")

struct QX8_MountsAllResponse {
  1: optional i32 respType;
  2: optional QX8_MountsResponse mountsResponse;
  3: optional list<QX8_MountsSkinResponse> skinList;
  4: optional QX8_MountsSkinResponse skinResponse;
  5: optional string add_desc;
} (qx.role = "response", qx.type = "324")

struct QX8_MountsResponse {
  1: optional i32 mounts_id;
  2: optional string mounts_name;
  3: optional byte trait;
  4: optional i32 icon;
  5: optional i32 image;
  7: optional string desc;
  8: optional string next_mounts_name;
  9: optional string next_desc;
  10: optional list<QX8_ResourceResponse> resourceList;
  11: optional i32 requiredLevel;
  12: optional i32 next_id;
  13: optional string probability_desc;
  14: optional list<QX8_GeneralSkillResponse> skillList;
  15: optional i32 exp;
  16: optional i32 upgrade_exp;
  17: optional i32 next_image;
} (qx.role = "element")

struct QX8_MountsSkinResponse {
  1: optional i32 mounts_skin_id;
  2: optional string name;
  3: optional byte trait;
  4: optional i32 icon;
  5: optional i32 image;
  7: optional string add_desc;
  10: optional list<QX8_ResourceResponse> resourceList;
  11: optional i32 requiredLevel;
  12: optional byte state;
} (qx.role = "element")
