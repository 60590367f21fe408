struct ClanFightTroopsResponse {
  1: optional i32 troopsId;
  2: optional string troopsName;
  3: optional i64 fighting;
  4: optional byte state;
  5: optional string status;
  6: optional i32 point_id;
  7: optional string pointName;
  8: optional i32 pointIcon;
  9: optional map<i32, i32> general_site;
  10: optional i32 user_id;
  11: optional string playerName;
  12: optional i32 clan_id;
  13: optional i32 icon;
  14: optional i32 category_id;
  15: optional i32 level;
  16: optional i32 forces;
  17: optional i32 startFighting;
  18: optional i64 tatolFighting;
  19: optional i32 fight_list;
  20: optional i32 fight_index;
  21: optional i32 max_forces;
  22: optional i32 instanceId;
  23: optional byte objectType;
  24: optional bool attank;
  25: optional i32 addTime;
  26: optional i32 troopsNum;
  27: optional list<i32> buffer_ids;
  28: optional i32 soldier_image;
  29: optional string cmdGoTo;
} (qx.role = "element")

struct TroopsAction {
  1: optional i32 troopsId;
  2: optional i32 user_id;
  3: optional i32 forces;
  4: optional i32 fight_list;
  5: optional i32 fight_index;
  6: optional byte actionType;
  7: optional i32 action_id;
  8: optional i32 instanceId;
  9: optional i32 killNum;
  10: optional i32 contribute;
  11: optional byte fightType;
  12: optional list<i32> buffer_ids;
  13: optional i64 tatolFighting;
  14: optional i32 defendTroopsId;
  15: optional byte objectType;
} (qx.role = "element")

struct DonateForces {
  1: optional i32 today_donate_forces;
  2: optional i32 max_donate_forces;
  3: optional i32 troops_consume_forces;
} (qx.role = "element")
