struct NewCrossServerKingsFightWeedOutResponse {
  1: optional i32 score;
  2: optional i32 ranking;
  3: optional i32 war_zone;
  4: optional list<NewCrossWeedOutPlayerResponse> playerList;
  5: optional i32 surplusNum;
  6: optional i32 freeFightNum;
  7: optional i32 inspire;
  8: optional i32 fighting_capacity;
  9: optional i64 attack_user_id;
  10: optional byte state;
  11: optional i64 fighting_capacity_long;
} (qx.role = "element")

struct NewCrossServerKingsFightWeedOutResultResponse {
  1: optional i32 score;
  2: optional i32 ranking;
  3: optional i32 war_zone;
  4: optional i32 freeFightNum;
  5: optional list<NewCrossServerKingsFightLogResponse> listFightLog;
  6: optional list<NewCrossWeedOutPlayerResponse> playerList;
  7: optional i32 inspire;
  8: optional i32 fighting_capacity;
  9: optional i64 attack_user_id;
  10: optional byte state;
} (qx.role = "element")

struct NewCrossWeedOutPlayerResponse {
  1: required i64 user_id;
  2: required i32 icon;
  3: required string userName;
  4: required i32 fighting_capacity;
  5: optional i32 image_id;
  6: optional byte chartlet_index;
  7: optional list<i32> buffer_ids;
  8: optional i32 playerLevel;
  9: optional i64 fighting_capacity_long;
} (qx.role = "element")

struct NewCrossWeedOutScoreRankPlayerResponse {
  1: required i64 user_id;
  2: required string userName;
  3: required i32 score;
  4: required i32 wheelNum;
  5: required i32 ranking;
} (qx.role = "element")
