struct PreliminaryRound {
  1: optional list<PlayerAgainstDate> playerAgainstDateList;
  2: optional byte laveNum;
  3: optional byte totalRounds;
  4: optional map<i32, map<i32, i32>> generalMaps;
  5: optional list<i32> stateList;
} (qx.role = "element")

struct PlayerAgainstDate {
  1: optional i32 user_id;
  2: optional string userName;
  3: optional i32 integralNum;
  4: optional i32 ranking;
  5: optional list<GeneralFormation> generalFormationList;
  6: optional string serverIdStr;
  7: optional i32 icon;
} (qx.role = "element")

struct FinalsInfo {
  1: optional list<EnterPlayerInfo> enterPlayerInfoList;
  2: optional i32 groupPropress;
  3: optional i32 countdown;
  4: optional map<i32, map<i32, i32>> generalFormation;
  5: optional i32 warZone;
  6: optional list<AdvanceAward> advanceAwardList;
  7: optional string content;
  8: optional i32 maxWarZone;
  9: optional i32 maxPropress;
  10: optional i32 minPropress;
  11: optional i64 fightId;
  12: optional byte layoutState;
} (qx.role = "element")

struct PlayerBattleReport {
  1: optional string fightMsg;
  2: optional list<PlayerBattleReportInfo> playerBattleReportInfoList;
} (qx.role = "element")

struct PlayerBattleReportInfo {
  1: optional byte fightState;
  2: optional i64 fightId;
  3: optional i32 icon;
  4: optional i32 targetIcon;
} (qx.role = "element")

struct PlayerCrossServiceRanking {
  1: optional i32 rankingId;
  2: optional string name;
  3: optional i64 fighting;
  4: optional string serverId;
  5: optional byte clanId;
  6: optional i32 roundsNum;
  7: optional i32 integral;
  8: optional list<QX8_ResourceResponse> award;
  9: optional i32 warZone;
  10: optional i32 likeNum;
  11: optional bool isLike;
  12: optional string advanceStr;
  13: optional i32 userId;
  14: optional i32 level;
  15: optional byte type;
  16: optional i32 awardIcon;
} (qx.role = "element")
