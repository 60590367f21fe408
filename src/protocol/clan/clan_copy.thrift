struct QX8_ClanFightCopyRequest {
  1: required byte reqType;
  2: optional i32 instanceId;
  3: optional i32 user_id;
  4: optional i32 copyId;
  5: optional list<i32> troopsIdList;
} (qx.role = "request", qx.type = "209")

struct QX8_ClanFightCopyResponse {
  1: required byte respType;
  2: optional list<ClanFightCopy> clanFightCopyList;
  3: optional list<ClanFightCopyAward> clanFightCopyAwardList;
  4: optional list<ClanFightCopyInstance> clanFightCopyInstanceList;
  5: optional i32 times;
  6: optional string timeDesc;
  7: optional string outPutDesc;
  8: optional ClanFightCopyInstance clanFightCopyInstance;
  9: optional ClanFightCopyAward clanFightCopyAward;
  10: optional ClanFightCopy clanFightCopy;
  11: optional i32 instanceId;
  12: optional i32 user_id;
} (qx.role = "response", qx.type = "373")

struct ClanFightCopy {
  1: optional i32 copyId;
  2: optional string copyName;
  3: optional i32 image;
  4: optional string desc;
  5: optional byte state;
  6: optional i32 needGold;
  7: optional list<QX8_ResourceResponse> awardsList;
  8: optional byte trait;
  9: optional i32 awardBoxIcon;
  10: optional i32 num;
  11: optional i32 max_num;
} (qx.role = "element")

struct ClanFightCopyInstance {
  1: optional i32 instanceId;
  2: optional i32 copyId;
  3: optional string copyName;
  4: optional i32 icon;
  5: optional string desc;
  6: optional string leaderName;
  7: optional i32 num;
  8: optional i32 max_num;
  9: optional byte state;
  10: optional bool jion;
  11: optional list<ClanFightPointLeader> attackLeaderList;
  12: optional ClanFightPointResponse clanFightPointResponse;
  13: optional i32 user_id;
  14: optional byte trait;
  15: optional bool ally;
} (qx.role = "element")

struct ClanFightCopyAward {
  1: optional i32 copyId;
  2: optional string copyName;
  3: optional i32 icon;
  4: optional string desc;
  5: optional byte state;
  6: optional list<QX8_ResourceResponse> awardsList;
  7: optional byte trait;
  8: optional i32 instanceId;
} (qx.role = "element")
