struct FightPlayerData {
  1: optional string position;
  2: optional i32 official_icon;
  3: optional string official_name_icon;
  4: optional i32 drum_icon;
  5: optional string player_name;
  6: optional i32 player_icon;
  7: optional i32 fighting_capacity;
  8: optional i32 player_userId;
  9: optional i32 drum_level;
  10: optional i64 fighting_capacity_long;
} (qx.role = "element")

struct FightRoleData {
  1: required i32 imageId;
  2: optional byte textureIndex;
  3: optional list<i32> motionIds;
  4: optional list<i32> equipment_buff;
  5: optional i32 generalId;
} (qx.role = "element")

struct GeneralFightCount {
  1: optional i32 id;
  2: optional i32 skill_use_num;
  3: optional i32 kill_num;
  4: optional i32 killing_num;
  5: optional i32 rescue_num;
  6: optional bool attacker;
  7: optional i64 killing_num_long;
  8: optional i64 rescue_num_long;
} (qx.role = "element")

struct FightAgainst {
  1: optional i32 general_id;
  2: optional i32 fighting;
  3: optional i32 target_general_id;
  4: optional string target_general_name;
  5: optional i32 target_general_icon;
  6: optional byte state;
  7: optional i32 dungeon_map_id;
  8: optional i64 fighting_long;
} (qx.role = "element")

struct HarmTargetResponse {
  1: required i32 targetObjectID;
  2: optional byte damageType;
  3: optional i32 damageHp;
  4: optional byte bufferId;
  5: optional i16 targetDander;
  6: optional list<i32> bufferList;
  7: optional bool dead;
  8: optional i16 changeDander;
  9: optional byte defenseType;
  10: optional i32 defenseValue;
  11: optional i32 maxAddHp;
  12: optional i32 object_hp;
  13: optional i32 maxHp;
  14: optional list<string> attribute_list;
  15: optional bool target;
  16: optional i64 damageHp_long;
  17: optional i64 maxAddHp_long;
  18: optional i64 object_hp_long;
  19: optional i64 maxHp_long;
  20: optional i64 defenseValue_long;
} (qx.role = "element")

struct SkillData {
  1: required i32 skill_id;
  2: optional i32 skill_icon;
  3: optional string skill_name;
  4: optional byte state;
  5: optional i32 times;
  6: optional i32 max_times;
  7: optional i32 cost_mp;
  8: optional byte select_type;
  9: optional i32 contin_skill_id;
  10: optional byte skill_type;
  11: optional i32 cd_time;
  12: optional i32 end_skill_id;
  13: optional i32 role_instance_id;
} (qx.role = "element")

struct UseSkill {
  1: optional i32 role_instance_id;
  2: optional i32 skill_id;
} (qx.role = "element")

struct Strategy {
  1: required i32 strategy_id;
  2: required string name;
  3: required i32 icon;
  4: required string desc;
  5: optional QX8_ResourceResponse needResource;
} (qx.role = "element")

struct PlayerFightScoreResponse {
  1: required bool pormote;
  2: required i32 icon;
  3: optional string name;
  4: optional string gotoCmd;
} (qx.role = "element")

struct PlayerFightRerunRequest {
  1: required i64 fight_id;
  2: optional byte rerun_type;
} (qx.role = "request", qx.type = "23")
