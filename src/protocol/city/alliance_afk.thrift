struct QX8_DungeonAllyAfkRequest {
  1: optional byte reqType;
  2: optional i32 id;
  3: optional i32 user_id;
} (qx.role = "request", qx.type = "174")

struct QX8_DungeonAllyAfkAllResponse {
  1: optional byte respType;
  2: optional QX8_DungeonAllyAfkResponse AfkResponse;
  3: optional QX8_DungeonAllyAfkUserResponse userResponse;
  4: optional list<QX8_DungeonAllyAfkLogResponse> logList;
  5: optional QX8_DungeonAllyAfkLogResponse logResponse;
  6: optional QX8_DungeonAllyAfkMenuResponse MenuResponse;
  7: optional i32 refresh_time;
} (qx.role = "response")

struct QX8_DungeonAllyAfkResponse {
  1: optional i32 id;
  2: optional list<QX8_DungeonAllyAfkUserResponse> userListResponse;
  3: optional string msg;
  4: optional i32 inspire_gold;
  5: optional i64 hp;
  6: optional i64 max_hp;
  7: optional string name;
  8: optional i32 level;
  9: optional i32 image;
  10: optional list<QX8_ResourceResponse> fightResourceList;
  11: optional list<QX8_ResourceResponse> killResourceList;
  13: optional list<i32> showResourceList;
  14: optional i32 showResourceSize;
  15: optional i32 harm_up;
  16: optional i32 harm_down;
  17: optional i32 inspire;
  18: optional string next_name;
  19: optional i32 next_level;
  20: optional i32 add_inspire;
} (qx.role = "element")

struct QX8_DungeonAllyAfkUserResponse {
  1: optional i32 id;
  2: optional i32 user_id;
  3: optional string name;
  4: optional i32 fighting;
  7: optional map<i32, i32> generalMap;
  8: optional i32 time;
} (qx.role = "element")

struct QX8_DungeonAllyAfkLogResponse {
  1: optional i32 id;
  2: optional string time;
  3: optional string msg;
} (qx.role = "element")

struct QX8_DungeonAllyAfkMenuResponse {
  1: optional i32 id;
  2: optional i32 image;
  3: optional list<i32> showResourceList;
  4: optional i32 showResourceSize;
  5: optional i32 harm_up;
  6: optional i32 harm_down;
  8: optional list<QX8_DungeonAllyAfkMenuUserResponse> userList;
  9: optional i64 hp;
  10: optional i64 max_hp;
} (qx.role = "element")

struct QX8_DungeonAllyAfkMenuUserResponse {
  1: optional i32 user_id;
  2: optional i32 icon;
  3: optional bool isNeedFood;
} (qx.role = "element")
