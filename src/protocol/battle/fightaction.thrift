struct FightActionResponse {
  1: required byte opType;
  2: optional i32 attackerObjectID;
  3: optional i16 attackerDander;
  4: optional i32 skillID;
  5: optional string skillName;
  6: optional list<AttackTarget> attackTargetList;
  10: optional i32 image;
  11: optional i32 skill_image;
  12: optional i32 round;
  13: optional list<SkillData> skillDataList;
  14: optional i32 action_id;
  15: optional i32 mp;
  16: optional i32 opration_id;
  17: optional bool isplay;
  18: optional map<i32, i32> attackerObjectIDMap;
  19: optional map<i32, i32> targetObjectIDMap;
  20: optional i32 capture_probability;
  21: optional byte skill_type;
  22: optional bool isRanged;
  23: optional bool isTrigger;
  24: optional byte reinforce_type;
  25: optional bool isRoundFinished;
  26: optional byte ischangeBout;
  27: optional i32 attacker_mp;
  28: optional i32 target_mp;
  29: optional i32 attacker_contin_times;
  30: optional i32 target_contin_times;
  31: optional byte dander_state;
  32: optional map<i32, i32> moveToCell;
  33: optional list<string> fight_log_list;
  34: optional bool send_request;
  35: optional map<i32, FightFriendDataResponse> attackers;
  36: optional map<i32, FightFriendDataResponse> targets;
  37: optional map<string, list<string>> fight_log_map;
} (qx.role = "element")

struct AttackTarget {
  1: required i32 targetObjectID;
  2: optional byte attackerEffect;
  3: optional list<HarmTargetResponse> harmTargetList;
} (qx.role = "element")

struct FightFriendDataResponse {
  1: required i32 role_instance_id;
  2: required string role_name;
  3: required i16 category;
  4: required i32 maxHp;
  5: required i16 dander;
  6: required i32 image;
  7: required i32 icon;
  8: required byte category_type;
  9: optional byte ordnance_type;
  10: optional i16 release_skill_dander;
  11: optional i32 star_lvl;
  12: optional i32 hp;
  13: optional list<i32> equipment_buff;
  14: optional byte state;
  15: optional list<QX8_ResourceResponse> listAward;
  16: optional i32 level;
  17: optional i64 current_exp;
  18: optional bool disappear;
  19: optional byte chartlet_index;
  20: optional byte specialty_type2;
  21: optional byte good_feeling_level;
  22: optional byte sex;
  23: optional i32 general_id;
  24: optional list<i32> motion_id_list;
  25: optional i32 wave_times;
  26: optional i32 reinforce_times;
  27: optional i32 attack_distance;
  28: optional byte reinforce;
  29: optional i32 soldier_image;
  30: optional byte soldier_chartlet_index;
  31: optional i32 potential;
  32: optional i32 mounts_image;
  33: optional i32 signals;
  34: optional i32 soldier_buff;
  35: optional i32 medalLevel;
  36: optional i64 hp_long;
  37: optional i64 maxHp_long;
} (qx.role = "element")
