struct KingsFightTableResponse {
  1: required i32 against_id;
  2: required i32 user_id;
  3: required string user_name;
  4: required i32 target_user_id;
  5: required string target_name;
  6: required byte state;
  7: required i64 fight_id;
  8: required bool isFinish;
  9: required byte isBet;
  10: optional i32 user_icon;
  11: optional i32 target_user_icon;
} (qx.role = "element")

struct KingsFightLogResponse {
  1: required string fight_name;
  2: required i32 user_id;
  3: required string user_name;
  4: required i32 target_user_id;
  5: required string target_name;
  6: required byte state;
  7: required i64 fight_id;
} (qx.role = "element")

struct KingsResponse {
  1: required string fight_times;
  2: required i32 user_id;
  3: required string user_name;
  4: optional string server_name;
  5: optional byte type;
} (qx.role = "element")

struct KingsMoBaiResponse {
  1: required i32 user_id;
  2: required i32 icon;
  3: required string user_name;
  4: required i32 mobai_times;
  5: required i32 secend_user_id;
  6: required i32 secend_icon;
  7: required string secend_user_name;
  8: required string award_str;
  9: required bool isCan;
  10: optional list<i32> equipment;
  11: optional i32 specialty;
  12: optional list<i32> secend_equipment;
  13: optional i32 secend_specialty;
} (qx.role = "element")

struct BetMsgResponse {
  1: required i32 against_id;
  2: required i32 user_id;
  3: required string user_name;
  4: required i32 user_level;
  5: required i32 user_fighting_capacity;
  6: required i32 body_price;
  7: required i32 target_user_id;
  8: required string target_name;
  9: required i32 target_level;
  10: required i32 target_fighting_capacity;
  11: required i32 target_body_price;
  12: required i32 bet_money_one;
  13: required i32 bet_money_two;
  14: required i32 bet_money_three;
  15: optional i32 user_server_id;
  16: optional i32 target_user_server_id;
} (qx.role = "element")
