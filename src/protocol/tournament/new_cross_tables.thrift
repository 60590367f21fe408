struct NewCrossServerKingsFightTableListResponse {
  1: optional string title;
  2: optional string content;
  3: optional string fight_times;
  4: optional list<NewCrossServerKingsFightTableResponse> listTable;
  5: optional list<NewCrossServerFightKonckoutMatchResponse> konckoutMatch;
  6: optional NewCrossWeedOutPlayerResponse kingUser;
  7: optional i32 activityNum;
  8: optional i64 nextActiviTime;
  9: optional list<NewCrossServerKingsFightLogResponse> championListFightLog;
  10: optional string nextGameMsg;
  11: optional i64 nextGameTime;
  12: optional i32 war_zone;
  13: optional i32 my_war_zone;
} (qx.role = "element")

struct NewCrossServerKingsFightTableResponse {
  1: required i32 against_id;
  2: required i64 user_id;
  3: required string user_name;
  4: required i64 target_user_id;
  5: required string target_name;
  6: required byte state;
  7: required i64 fight_id;
  8: required bool isFinish;
  9: optional i32 user_icon;
  10: optional i32 target_user_icon;
  11: optional i32 war_zone;
  12: optional i32 attack_image_id;
  13: optional i32 defend_image_id;
  14: optional byte attack_chartlet_index;
  15: optional byte defend_chartlet_index;
  16: optional list<i32> attack_buffer_ids;
  17: optional list<i32> defend_buffer_ids;
  18: optional i32 attack_playerLevel;
  19: optional i32 defend_playerLevel;
  20: optional byte isBet;
} (qx.role = "element")

struct NewCrossServerFightKonckoutMatchResponse {
  1: required string fight_name;
  2: required i32 win_num;
  3: required i32 fail_num;
  4: required string require_num;
  5: required string promoted;
  6: optional list<NewCrossServerKingsFightLogResponse> listFightLog;
} (qx.role = "element")

struct NewCrossServerKingsFightLogResponse {
  1: required string fight_name;
  2: required i64 user_id;
  3: required string user_name;
  4: required i64 target_user_id;
  5: required string target_name;
  6: required byte state;
  7: required i64 fight_id;
  8: optional i32 score;
  9: optional i32 user_icon;
  10: optional i32 target_user_icon;
} (qx.role = "element")
