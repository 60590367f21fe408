struct NewCrossBetMsgResponse {
  1: required i32 against_id;
  2: required i64 user_id;
  3: required string user_name;
  4: required i32 user_level;
  5: required i32 user_fighting_capacity;
  6: required i32 body_price;
  7: required i64 target_user_id;
  8: required string target_name;
  9: required i32 target_level;
  10: required i32 target_fighting_capacity;
  11: required i32 target_body_price;
  12: required i32 bet_money_one;
  13: required i32 bet_money_two;
  14: required i32 bet_money_three;
  15: optional i32 attack_image_id;
  16: optional i32 defend_image_id;
  17: optional byte attack_chartlet_index;
  18: optional byte defend_chartlet_index;
  19: optional list<i32> attack_buffer_ids;
  20: optional list<i32> defend_buffer_ids;
  21: optional i64 user_fighting_capacity_long;
  22: optional i64 target_fighting_capacity_long;
} (qx.role = "element")

struct NewCrossFightResultConfirmResponse {
  1: required i32 score;
  2: required i32 freeFightNum;
  3: optional i32 ranking;
} (qx.role = "element")

struct NewCrossRefreshFoeResponse {
  1: required bool flag;
} (qx.role = "element")

struct NewCrossScoreRankResponse {
  1: required list<NewCrossWeedOutScoreRankPlayerResponse> playerRankList;
  2: required list<NewCrossPlayerFightLogResponse> logList;
} (qx.role = "element")

struct NewCrossPlayerFightLogResponse {
  1: required i32 id;
  2: required i32 wheelNum;
  3: required string fight_msg;
  4: required i64 create_time;
} (qx.role = "element")
