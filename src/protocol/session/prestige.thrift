struct QX8_playerUpdateNotifyResponse {
  1: required byte respType;
  2: optional string tipsText;
  3: optional list<QX8_playerUpdateNotify> playerUpdateNotifyList;
} (qx.role = "response", qx.type = "342")

struct QX8_playerUpdateNotify {
  1: optional i32 id;
  2: optional string taskName;
  3: optional i32 icon;
  4: optional i32 priority;
  5: optional string describe;
  6: optional string questTarget;
} (qx.role = "element")

struct QX8_playerUpdateNotifyRequest {
  1: optional byte reqType;
  2: optional i32 needLevel;
} (qx.role = "request", qx.type = "180")

struct QX8_PlayerPrestigeRequest {
  1: required byte reqType;
  2: optional bool isFull;
} (qx.role = "request", qx.type = "181")

struct QX8_PlayerPrestigeResponse {
  1: required byte respType;
  2: required i32 currentLv;
  3: optional map<i32, map<byte, i32>> playerPrestigeMap;
} (qx.role = "response", qx.type = "343")

struct QX8_PlayerSkillResponse {
  1: optional i32 skill_id;
  2: optional string skill_name;
  3: optional byte trait;
  4: optional i32 icon;
  5: optional i32 image;
  8: optional i32 level;
  9: optional string desc;
  10: optional list<QX8_ResourceResponse> resourceList;
  11: optional i32 requiredLevel;
  12: optional i32 requiredMountsId;
  13: optional i32 next_level;
} (qx.role = "response")

struct QX8_PlayerCharacterAllResponse {
  1: optional i32 id;
} (qx.role = "response")

struct QX8_PlayerCharacterRequest {
  1: optional byte reqType;
} (qx.role = "request")
