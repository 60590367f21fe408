struct QX8_ClanCabinetRequest {
  1: required byte reqType;
  2: optional i32 user_id;
  3: optional byte clanId;
  4: optional byte index;
} (qx.role = "request", qx.type = "193")

struct QX8_ClanCabinetResponse {
  1: required byte respType;
  2: optional list<CabinetMemberInfo> memberInfoList;
  3: optional string myCabinetDesc;
  4: optional byte state;
  5: optional string questionDesc;
  6: optional byte clanId;
} (qx.role = "response", qx.type = "357")

struct CabinetMemberInfo {
  1: optional byte index;
  2: optional string cabinetName;
  3: optional string forcesAddition;
  4: optional string cabinetAward;
  5: optional byte state;
  6: optional string openDesc;
  7: optional CabinetPlayerInfo playerInfo;
  8: optional i32 bgImage;
  9: optional byte trait;
} (qx.role = "element")

struct CabinetPlayerInfo {
  1: optional i32 icon;
  2: optional i32 user_id;
  3: optional string user_name;
  4: optional i64 efficacyNum;
  5: optional i64 max_fighting_capacity;
  6: optional i64 efficacyNumToDay;
  7: optional string point_name;
} (qx.role = "element")

struct ClanOfficerResponse {
  1: required byte reqType;
  2: optional i32 user_id;
  3: optional string user_name;
  4: required string officer_name;
  5: required i32 sex;
  6: optional i32 contribute;
  7: optional i32 vote_contribute;
  8: optional i32 vote_num;
  9: optional string manifesto;
  10: optional i32 image;
  11: optional string officer_name2;
  12: optional list<i32> equipment_buff;
  13: optional byte chartlet_index;
  14: optional i32 mounts_image;
  15: optional i32 signals;
  16: optional i32 clan_ranking_id;
  17: optional i32 challengeNum;
  18: optional byte isOriginator;
  19: optional string voteAwardText;
  20: optional list<UpdatePlayerAttributeResponse> clanOfficeInfo;
  21: optional i32 fightNum;
  22: optional map<i32, i32> titleMap;
} (qx.role = "element")

struct ClanVoteListResponse {
  1: optional list<ClanOfficerResponse> officerList;
  2: optional bool isVote;
  3: optional string kingTimeText;
  4: optional string voteTimeText;
  5: optional string voteConsume;
  6: optional string questionText;
  7: optional byte state;
  8: optional i32 voteEndTime;
} (qx.role = "response", qx.type = "206")
