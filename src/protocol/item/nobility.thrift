struct QX8_NobilityRequest {
  1: required byte reqType;
  2: optional i32 id;
} (qx.role = "request", qx.type = "168")

struct QX8_NobilityAllResponse {
  1: optional byte respType;
  2: optional i32 awardState;
  3: optional list<QX8_NobilityResponse> nobilityList;
  4: optional list<QX8_NobilityBadgeResponse> badgeList;
  5: optional QX8_NobilityBadgeResponse badgeResponse;
  6: optional list<string> nobilityNameList;
} (qx.role = "response", qx.type = "330")

struct QX8_NobilityResponse {
  1: optional i32 id;
  2: optional string name;
  3: optional i32 icon;
  4: optional i32 requiredLevel;
  5: optional string desc;
  6: optional list<QX8_ResourceResponse> awardList;
  7: optional list<QX8_ResourceResponse> upgradeList;
  8: optional map<byte, i32> attributeMap;
  9: optional string badge_desc;
  10: optional string suppress_desc;
  11: optional i32 exp;
  12: optional i32 upgrade_exp;
  13: optional i32 max_exp;
  14: optional i32 badge_icon;
  15: optional byte trait;
  16: optional i32 level;
} (qx.role = "element")

struct QX8_NobilityBadgeResponse {
  1: optional i32 badge_id;
  2: optional string name;
  3: optional i32 icon;
  4: optional i32 requiredLevel;
  5: optional string desc;
  6: optional list<QX8_ResourceResponse> resourceList;
  7: optional i32 state;
  8: optional byte trait;
} (qx.role = "element")
