struct ChildFamousGeneral {
  1: required i32 general_id;
  2: required i32 parent_general_id;
  3: required string general_name;
  4: required i32 icon;
  5: required byte state;
  6: required i32 star_nun;
  7: optional list<QX8_ResourceResponse> dropResource;
  8: optional QX8_AwardBoxRensponse awardBox;
  9: optional string not_soldiers_type;
  10: optional string not_clan;
  11: optional string prohibit_json;
  12: optional i32 need_food;
} (qx.role = "element")

struct ChildFightAgainst {
  1: required i32 general_id;
  2: required i32 parent_general_id;
  3: optional i32 target_general_id;
  4: optional string target_general_name;
  5: optional i32 target_general_icon;
  6: optional i32 target_fighting;
  7: optional i32 target_soldiers_type;
  8: optional i32 target_general_level;
  9: required byte state;
  10: optional list<QX8_ResourceResponse> dropResource;
  11: optional string dungeon_general_name;
} (qx.role = "element")
