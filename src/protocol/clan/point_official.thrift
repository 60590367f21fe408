struct QX8_ClanPointOfficialRequest {
  1: required byte reqType;
  2: optional i32 point_id;
  3: optional i32 userId;
  4: optional i32 index;
  5: optional i32 replace_userId;
} (qx.role = "request", qx.type = "225")

struct QX8_ClanPointOfficialResponse {
  1: required byte respType;
  2: optional string pointName;
  3: optional i32 fightNum;
  4: optional string desc;
  5: optional ClanPointOfficialPositionAll clanPointOfficialPositionAll;
  6: optional byte awardState;
  7: optional list<ClanPointOfficialPositionAll> pointOfficialPositionList;
  8: optional i32 maxFightNum;
  9: optional list<ClanPointOfficialPosition> clanPointOfficialPositionList;
  10: optional string question;
} (qx.role = "response", qx.type = "390")

struct ClanPointOfficialPositionAll {
  1: optional i32 point_id;
  2: optional list<ClanPointOfficialPosition> positionList;
  3: optional byte appointState;
} (qx.role = "element")

struct ClanPointOfficialPosition {
  1: optional i32 index;
  2: optional string officialName;
  3: optional ClanPointOfficialInfo clanPointOfficialInfo;
  4: optional i32 point_id;
} (qx.role = "element")

struct ClanPointOfficialInfo {
  1: optional i32 userId;
  2: optional string name;
  3: optional list<UpdatePlayerAttributeResponse> attributeList;
  4: optional byte fightState;
  5: optional i32 gold;
  6: optional i32 efficacyNum;
  7: optional i32 countdown;
} (qx.role = "element")
