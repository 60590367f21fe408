struct QX8_ClanFightRequest {
  1: required byte reqType;
  2: optional i32 point_id;
  3: optional i32 troopsId;
  4: optional map<i32, map<i32, i32>> general_site;
  5: optional list<i32> troopsIdList;
  6: optional i32 quest_id;
  7: optional i32 clan_id;
  8: optional i32 userId;
  9: optional i32 donateForcesNum;
} (qx.role = "request", qx.type = "189")

struct QX8_ClanFightMapResponse {
  1: required byte respType;
  2: optional list<ClanFightPointResponse> pointList;
  3: optional list<ClanFightTroopsResponse> troopsList;
  4: optional list<ClanFightEventResponse> eventList;
  5: optional ClanFightTroopsResponse clanFightTroopsResponse;
  6: optional ClanFightPointResponse clanFightPointResponse;
  7: optional ClanFightEventResponse clanFightEventResponse;
  8: optional list<ClanFightTroopsResponse> updateTroopsList;
  9: optional list<TroopsAction> troopsActionList;
  10: optional list<ClanFightRanking> clanFightRankingList;
  11: optional list<ClanFightAward> clanFightAwardList;
  12: optional ClanFightAward clanFightAward;
  13: optional list<QX8_ResourceResponse> listAward;
  14: optional byte award_state;
  15: optional byte ally_state;
  16: optional byte ally_clan_id;
  17: optional string ally_msg;
  18: optional map<byte, ClanOfficerResponse> kingList;
  19: optional ClanOfficerResponse clanOfficerResponse;
  20: optional string fight_status;
  21: optional QX8_ResourceResponse reviveResourceResponse;
  22: optional ClanFightFirstFightAward firstFightAward;
  23: optional list<ClanFightPointLeader> pointLeaders;
  24: optional string salaryMsg;
  25: optional byte salaryState;
  26: optional list<CabinetMemberInfo> memberInfoList;
  27: optional string notice;
  28: optional i32 noticeTime;
  29: optional list<string> logList;
  30: optional i32 copyInstance;
  31: optional i32 point_id;
  32: optional DonateForces donateForces;
  33: optional list<ClanPointUpdateInfo> clanPointUpdateLists;
} (qx.role = "response", qx.type = "353")
