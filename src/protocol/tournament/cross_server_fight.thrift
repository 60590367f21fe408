struct QX8_CrossServiceFightRequest {
  1: required byte reqType;
  2: optional byte rankingType;
  3: optional map<i32, map<i32, i32>> genrealMap;
  4: optional byte replaceFormationIndex;
  5: optional i64 fight_id;
  6: optional i32 userId;
  7: optional i32 groupId;
  8: optional i32 against_id;
  9: optional i32 warZone;
} (qx.role = "request", qx.type = "210")

struct QX8_CrossServiceFightResponse {
  1: required byte respType;
  2: optional PlayerRegister playerRegister;
  3: optional PreliminaryRound preliminaryRound;
  4: optional FinalsInfo finalsInfo;
  5: optional byte showType;
  6: optional list<PlayerCrossServiceRanking> playerCrossServiceRankingList;
  7: optional byte successIndex;
  8: optional list<PlayerBattleReport> playerBattleReportList;
  9: optional i32 warZone;
  10: optional i32 countdown;
  11: optional i32 surplusLikeNum;
} (qx.role = "response", qx.type = "374")

struct PlayerRegister {
  1: optional list<QX8_ResourceResponse> awardList;
  2: optional list<ThisServerTopPlayer> thisServerTopPlayerList;
  3: optional byte registerState;
  4: optional i32 countdown;
  5: optional byte isFirst;
  6: optional i32 activity_num;
} (qx.role = "element")

struct ThisServerTopPlayer {
  1: optional string name;
  2: optional i32 userId;
  3: optional list<UpdatePlayerAttributeResponse> attribute;
  4: optional string warZoneProgress;
  5: optional byte isWorship;
} (qx.role = "element")
