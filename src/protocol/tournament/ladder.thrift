struct QX8_CrossServiceLadderRequest {
  1: required byte reqType;
  2: optional i32 layerNum;
  3: optional i32 ranking_id;
  4: optional i32 user_id;
  5: optional string leavingMsg;
  6: optional i64 fight_id;
  7: optional byte ladderType;
} (qx.role = "request", qx.type = "218")

struct QX8_CrossServiceLadderResponse {
  1: required byte respType;
  2: optional list<PlayerLadderInfo> playerLadderInfoList;
  3: optional i32 layerNum;
  4: optional i32 myLayerNum;
  5: optional i32 tatolLayerNum;
  6: optional i32 challengeNum;
  7: optional i32 duration;
  8: optional list<QX8_ResourceResponse> resourceList;
  9: optional list<LadderRanking> ladderRankingList;
  10: optional list<FightRecord> fightRecordList;
  11: optional i32 target_user_id;
  12: optional i32 countDown;
  13: optional byte state;
  14: optional i64 fight_id;
  15: optional PlayerLadderInfo playerLadderInfo;
  16: optional byte award_state;
  17: optional list<QX8_GeneralResponse> generalList;
  18: optional map<i32, i32> layerPlayerNumMap;
  19: optional i32 maxPlayerNum;
  20: optional byte ladderType;
  21: optional list<string> ladderList;
  22: optional string shopCmdGoTo;
} (qx.role = "response", qx.type = "552")

struct PlayerLadderInfo {
  1: optional i32 ranking_id;
  2: optional i32 user_id;
  3: optional i32 icon;
  4: optional string userName;
  5: optional i32 fighting;
  6: optional i32 level;
  7: optional list<QX8_ResourceResponse> resourceList;
  8: optional string clan_name;
  9: optional byte trait;
  10: optional i64 fighting_long;
} (qx.role = "element")

struct LadderRanking {
  1: required i32 ranking_id;
  2: optional i32 user_id;
  3: optional string playerName;
  4: optional i32 score;
  5: optional list<QX8_ResourceResponse> resourceList;
} (qx.role = "element")

struct FightRecord {
  1: required i64 fight_id;
  2: optional byte fight_state;
  3: optional i32 target_user_id;
  4: optional string targetName;
  5: optional i32 targetLvl;
  6: optional string fightDesc;
  7: optional string leavingMsg;
  8: optional i32 fightTime;
  9: optional i32 attanker_user_id;
  10: optional string attankerName;
  11: optional i32 attankerLvl;
} (qx.role = "element")

struct GeneralFormation {
  1: optional i32 against_id;
  2: optional byte index;
  3: optional list<QX8_GeneralResponse> generalList;
} (qx.role = "element")
