struct NewCrossServerKingsFightRequest {
  1: required byte reqType;
  2: optional i32 user_id;
  3: optional i64 user_id2;
  4: optional i64 fight_id;
  5: optional i32 war_zone;
  6: optional list<i64> fightPlayerList;
  7: optional i32 check;
  8: optional i32 against_id;
  9: optional i64 bet_user_id;
  10: optional i32 bet_money;
} (qx.role = "request", qx.type = "97")

struct NewCrossServerKingsResponse {
  1: required byte type;
  2: optional NewCrossServerKingsFightResponse newCrossServerKingsFightResponse;
  3: optional NewCrossServerKingsFightTableListResponse newCrossServerKingsFightTableResponse;
  4: optional list<NewCrossServerKingsFightLogResponse> listFightLog;
  5: optional list<NewCrossServerKingsFightLogResponse> listAgainst;
  6: optional NewCrossServerKingsFightWeedOutResponse fightWeedOut;
  7: optional NewCrossServerKingsFightWeedOutResultResponse weeOutResult;
  8: optional NewCrossScoreRankResponse scoreRankResponse;
  9: optional NewCrossFightResultConfirmResponse fightResultConfirmResponse;
  10: optional NewCrossRefreshFoeResponse refreshFoeResponse;
  11: optional list<KingsResponse> kingsList;
  12: optional list<string> betList;
  13: optional list<string> bodyValueList;
  14: optional NewCrossBetMsgResponse newCrossBetMsgResponse;
  15: optional i32 mobai_num;
} (qx.role = "response")

struct NewCrossServerKingsFightResponse {
  1: required i32 active_state;
  2: required bool isApply;
  3: optional list<NewCrossServerKingsHonorPlayerResponse> honorPlayerList;
  4: optional list<NewCrossServerKingsTrophyResponse> listTrophy;
  5: optional i32 surplusSupportNum;
  6: optional i64 taoTaiTime;
  7: optional string activeDesc;
  8: optional string prompt_message;
} (qx.role = "element")

struct NewCrossServerKingsHonorPlayerResponse {
  1: required i32 user_id;
  2: required string userName;
  3: required i32 playerLvl;
  4: required i32 war_zone;
  5: required i32 score;
  6: required bool isCanSupport;
  7: required i32 support_num;
  8: optional string gameFlag;
} (qx.role = "element")

struct NewCrossServerKingsTrophyResponse {
  1: required string activity_num;
  2: required byte trophy_type;
  3: required i32 user_id;
  4: required string userName;
} (qx.role = "element")

struct NewCrossServerKingsUserResponse {
  1: required i32 user_id;
  2: required i32 icon;
  3: required string userName;
  4: required i32 flower_num;
} (qx.role = "element")
