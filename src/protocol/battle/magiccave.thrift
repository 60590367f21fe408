struct MagicCaveRequest {
  1: required byte reqType;
  2: optional i32 dungeon_general_id;
  3: optional i32 dungeon_map_id;
  4: optional i32 clear_up_time;
  5: optional i32 quest_id;
} (qx.role = "request", qx.type = "173")

struct MagicCaveResponse {
  1: required byte respType;
  2: optional list<MagicCaveRanking> magicCaveRankingList;
  3: optional list<MagicCaveLayer> magicCaveLayerList;
  4: optional string reset_times;
  5: optional string fight_times;
  6: optional string tip_1;
  7: optional string tip_2;
  8: optional string tip_3;
  9: optional list<MagicCaveQuest> magicCaveQuestList;
  10: optional list<MagicCaveGeneral> magicCaveGeneralList;
  11: optional i32 fighting;
  12: optional bool fight_state;
  13: optional list<QX8_ResourceResponse> awardResourceList;
  14: optional string tip_4;
  15: optional string elite_fight_times;
  16: optional i64 fighting_long;
} (qx.role = "response", qx.type = "490")

struct MagicCaveLayer {
  1: optional i32 dungeon_general_id;
  2: optional i32 dungeon_map_id;
  3: optional string dungeon_general_name;
  4: required string signal;
  5: optional i32 image;
  6: optional i32 fighting;
  7: optional i32 soldiers_type;
  8: optional i32 level;
  9: required byte state;
  10: optional list<QX8_ResourceResponse> dropResource;
  11: optional list<QX8_ResourceResponse> awardBoxResource;
  12: optional i32 soldiers_num;
} (qx.role = "element")

struct MagicCaveGeneral {
  1: optional i32 dungeon_general_id;
  2: optional i32 dungeon_map_id;
  3: optional string general_name;
  4: optional i32 icon;
  5: optional i32 image;
  6: optional byte state;
  7: optional i32 star_nun;
  8: optional list<QX8_ResourceResponse> firstAwardResource;
  9: optional list<QX8_ResourceResponse> dropResource;
  10: optional i32 soldiers_type;
  11: optional i32 fighting;
  12: optional i32 recommend_fighting;
  13: optional i32 level;
  14: optional string required_desc;
} (qx.role = "element")

struct MagicCaveQuest {
  1: required i32 questID;
  2: required string questName;
  3: required string questDesc;
  4: required byte questState;
  5: optional list<QX8_ResourceResponse> resourceList;
} (qx.role = "element")

struct MagicCaveRanking {
  1: required i32 ranking_id;
  2: required i32 user_id;
  3: required string user_name;
  4: required byte clan;
  5: required string layer_num;
} (qx.role = "element")
