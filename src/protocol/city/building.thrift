// recordgen: tostring=leading

struct QX8_DungeonBuildResponse {
  1: optional i32 id;
  2: optional i32 dungeon_id;
  3: optional i32 build_id;
  4: optional i32 build_type;
  5: optional i32 image;
  6: optional i32 cd_time;
  7: optional i32 max_cd_time;
  8: optional i32 level;
  9: optional list<QX8_ResourceResponse> upgradeConditionList;
  10: optional i32 requiredLevel;
  11: optional list<QX8_ResourceResponse> outputList;
  12: optional list<QX8_ResourceResponse> hourOutputList;
  13: optional list<QX8_ResourceResponse> maxOutputList;
  14: optional list<QX8_DungeonBuildBuffResponse> buffList;
  15: optional string desc;
  16: optional i32 requiredDungeonMap;
  17: optional i32 requiredDungeonMapProgress;
  18: optional i32 output_cd_time;
  19: optional i32 output_period;
  20: optional i32 user_id;
  21: optional i32 user_icon;
  22: optional string user_name;
  23: optional i32 dungeon_general_id;
  24: optional byte state;
  25: optional byte danger_level;
  26: optional string generalTalk;
  27: optional bool visit;
  28: optional bool leader;
  29: optional byte isPrivilegeCard;
} (qx.role = "element")

struct QX8_DungeonBuildBuffResponse {
  1: optional byte build_type;
  2: optional i32 buff_id;
  3: optional i32 buff_num;
  4: optional QX8_ResourceResponse resource;
  5: optional string desc;
  6: optional i32 buff_effect;
} (qx.role = "element")
