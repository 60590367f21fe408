struct KingsFightRequest {
  1: required byte reqType;
  2: optional i32 against_id;
  3: optional i32 bet_user_id;
  4: optional i32 bet_money;
  5: optional i32 bet_user_server_id;
  6: optional i32 groupId;
  7: optional map<i32, map<i32, i32>> generalFormation;
} (qx.role = "request", qx.type = "80")

struct KingsFightResponse {
  1: required byte resType;
  2: optional string title;
  3: optional string content;
  4: optional byte state;
  5: optional list<string> betList;
  6: optional list<string> bodyValueList;
  7: optional list<KingsFightLogResponse> kingsFightLogList;
  8: optional list<KingsResponse> kingsList;
  9: optional list<KingsFightTableResponse> kingsFightList;
  10: optional i32 fight_times;
  11: optional byte fight_propress;
  12: optional KingsMoBaiResponse kingsMoBaiResponse;
  13: optional byte kings_fight_type;
  14: optional list<AdvanceGroup> advanceGroupList;
  15: optional i32 groupPropress;
  16: optional byte formationState;
  17: optional list<EnterPlayerInfo> enterPlayerInfoList;
  18: optional i32 countdown;
  19: optional map<i32, map<i32, i32>> generalFormation;
  20: optional list<AdvanceAward> advanceAwardList;
} (qx.role = "response", qx.type = "416")

struct AdvanceGroup {
  1: optional i32 groupId;
  2: optional string groupName;
} (qx.role = "element")

struct AdvanceAward {
  1: optional string name;
  2: optional string content;
  3: optional list<QX8_ResourceResponse> award;
} (qx.role = "element")

struct EnterPlayerInfo {
  1: optional i32 rankingId;
  2: optional i32 user_id;
  3: optional string userName;
  4: optional i32 contribute;
  5: optional list<QX8_ResourceResponse> award;
  6: optional i32 against_id;
  7: optional i32 user_icon;
  8: optional byte isBet;
  9: optional byte state;
  10: optional string cabinet;
  11: optional list<QX8_GeneralResponse> generalList;
  12: optional i32 supportNum;
  13: optional list<UpdatePlayerAttributeResponse> attributeList;
  14: optional byte clan_id;
} (qx.role = "element")
