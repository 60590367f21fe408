struct QX8_DungeonRequest {
  1: optional byte reqType;
  2: optional i32 dungeon_id;
  3: optional i32 dungeon_map_id;
  4: optional i32 dungeon_general_id;
  5: optional i32 num;
  6: optional i32 build_id;
  7: optional i32 buff_id;
  8: optional i32 user_id;
  9: optional i32 general_id;
} (qx.role = "request", qx.type = "158")

struct QX8_DungeonInfoRequest {
  1: required byte reqType;
  2: optional i32 dungeon_id;
} (qx.role = "request", qx.type = "196")

struct QX8_DungeonInfoResponse {
  1: required byte respType;
  2: optional string allyRankingInfoStr;
  3: optional string produceAllInfoStr;
} (qx.role = "response", qx.type = "354")

struct QX8_DungeonAllResponse {
  1: optional byte respType;
  2: optional QX8_DungeonResponse dungeonResponse;
  3: optional QX8_DungeonBuildResponse dungeonBuildResponse;
  4: optional list<QX8_DungeonMapResponse> dungeonMapList;
  5: optional QX8_DungeonGeneralResponse dungeonGeneral;
  6: optional QX8_DungeonGeneralClearResponse dungeonGeneralClearResponse;
  7: optional list<QX8_DungeonGeneralClearResultResponse> dungeonGeneralClearResultList;
  8: optional list<QX8_DungeonBuildBuffResponse> buyBuffList;
  9: optional map<i32, QX8_DungeonResponse> dungeonMapResponse;
  10: optional i32 general_id;
  11: optional i32 general_dungeon_id;
  12: optional i32 mapId;
  13: optional QX8_DungeonMapResponse dungeonMap;
  14: optional i32 dungeon_leader_user_id;
  15: optional string dungeon_leader_user_name;
  16: optional i32 freeNum;
  17: optional string cmdGoto;
  18: optional string queueTips;
  19: optional list<QX8_DungeonBuildResponse> dungeonBuildResponseList;
  20: optional QX9_MapLevelNode maplevelNode;
} (qx.role = "response", qx.type = "319")

struct QX8_DungeonResponse {
  1: optional i32 dungeon_id;
  2: optional string dungeon_name;
  3: optional i32 requiredLevel;
  4: optional i32 image;
  5: optional i32 general_id;
  6: optional i32 general_icon;
  7: optional string general_name;
  8: optional i32 Prosperity;
  9: optional i32 max_forces;
  10: optional list<OutputData> outputList;
  12: optional byte state;
  13: optional list<QX8_DungeonBuildResponse> buildList;
  14: optional string desc;
  15: optional i32 user_id;
  16: optional i32 user_icon;
  17: optional string user_name;
  18: optional list<QX8_DungeonPathResponse> dungeonPathList;
  19: optional byte matching_state;
  20: optional QX8_AwardResponse awardResponse;
} (qx.role = "element")
