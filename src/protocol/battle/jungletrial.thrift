struct QX8_DungeonTrialsRequest {
  1: required byte reqType;
  2: optional i32 trials_id;
  3: optional i32 general_id;
} (qx.role = "request", qx.type = "170")

struct QX8_DungeonTrialsListResponse {
  1: required i32 respType;
  2: optional list<QX8_DungeonTrialsResponse> trailsList;
  3: optional list<QX8_DungeonTrialsGeneralResponse> trailsGeneralList;
} (qx.role = "response", qx.type = "492")

struct QX8_DungeonTrialsResponse {
  1: optional i32 trials_id;
  2: optional string name;
  3: optional string description;
  4: optional string timsDesc;
  5: optional string conditionDesc;
  6: optional list<QX8_ResourceResponse> awardList;
  7: optional byte state;
  8: optional i32 imageID;
  9: optional i32 consume_food;
  10: optional i32 fight_num;
  11: optional i32 max_num;
  12: optional i32 clan_image_id;
} (qx.role = "element")

struct QX8_DungeonTrialsGeneralResponse {
  1: optional i32 trials_id;
  2: optional i32 general_id;
  3: optional string name;
  4: optional i32 imageID;
  5: optional byte state;
  6: optional i32 fighting;
  7: optional i32 level;
  8: optional string conditionDesc;
  11: optional list<QX8_ResourceResponse> awardList;
  12: optional i32 requiredMapId;
  13: optional list<QX8_DungeonTrialsMonsterResponse> monsterList;
  14: optional i32 consume_food;
  15: optional string conditionJson;
} (qx.role = "element")

struct QX8_DungeonTrialsMonsterResponse {
  1: optional i32 trials_id;
  2: optional i32 general_id;
  3: optional i32 general_monster_id;
  4: optional string name;
  5: optional i32 imageID;
  6: optional i32 frameID;
  7: optional byte star;
  8: optional i32 level;
  9: optional i32 profession;
  10: optional byte trait;
} (qx.role = "element")
