struct QX8_DungeonMapResponse {
  1: optional i32 dungeon_id;
  2: optional i32 dungeon_map_id;
  3: optional string dungeon_map_name;
  4: optional i32 requiredLevel;
  5: optional i32 image;
  6: optional list<QX8_DungeonGeneralResponse> listGeneral;
  7: optional list<QX8_ResourceResponse> award;
  8: optional i32 awardTemplateId;
  9: optional list<QX8_DungeonGeneralEliteResponse> dungeonGeneralEliteList;
} (qx.role = "element")

struct QX8_DungeonGeneralResponse {
  1: optional i32 dungeon_general_id;
  2: optional string dungeon_general_name;
  3: optional i32 requiredLevel;
  4: optional i32 image;
  5: optional i32 state;
  6: optional string desc;
  9: optional i32 maxFightNum;
  10: optional i32 fightNum;
  11: optional list<QX8_ResourceResponse> resourceResponseList;
  12: optional list<QX8_ResourceResponse> onceResourceResponseList;
  13: optional i32 fighting;
  14: optional bool isBoss;
  15: optional i32 general_food;
  16: optional i32 food;
  17: optional i32 templateId;
  18: optional i32 bossGeneralIcon;
  19: optional string bossGeneralTalk;
  20: optional byte bossGeneralTrail;
  21: optional byte addVisitNum;
} (qx.role = "element")

struct QX8_DungeonGeneralEliteResponse {
  1: optional i32 image;
  2: optional i32 funcionId;
  3: optional string cmdGoTo;
  4: optional byte state;
  5: optional string name;
  6: optional i32 id;
} (qx.role = "element")

struct QX8_DungeonPathResponse {
  1: optional i32 dungeon_id;
  2: optional i32 dungeon_general_id;
  3: optional i32 dungeon_build_id;
  4: optional i32 skip_dungeon_id;
  5: optional byte state;
  6: optional i32 icon;
  7: optional string desc;
  8: optional i32 dungeon_map_id;
  9: optional i32 requiredPlayerLevel;
} (qx.role = "element")

struct QX8_DungeonGeneralClearResponse {
  1: optional i32 dungeon_general_id;
  2: optional string dungeon_general_name;
  3: optional i32 requiredLevel;
  4: optional i32 image;
  5: optional list<QX8_ResourceResponse> outputList;
  6: optional i32 state;
  7: optional i32 general_food;
  8: optional i32 food;
  9: optional i32 dungeon_id;
  10: optional i32 dungeon_map_id;
} (qx.role = "element")

struct QX8_DungeonGeneralClearResultResponse {
  1: optional i32 dungeon_general_id;
  3: optional string dungeon_general_name;
  4: optional list<QX8_ResourceResponse> outputList;
  9: optional i32 dungeon_id;
  10: optional i32 dungeon_map_id;
} (qx.role = "element")
