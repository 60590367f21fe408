struct ClanInviteListResponse {
  1: required list<ClanInviteResponse> listClan;
} (qx.role = "response", qx.type = "202")

struct ClanInviteResponse {
  1: required i32 clan_id;
  2: required string clan_name;
  3: required string award;
  4: required i32 icon;
  5: required byte recommend;
} (qx.role = "element")

struct ClanNoticeListResponse {
  1: required i32 sex;
  2: required string name;
  3: required list<ClanNoticeResponse> noticeList;
  4: optional list<i32> equipment_buff;
  5: optional byte chartlet_index;
} (qx.role = "element")

struct ClanNoticeResponse {
  1: required i32 id;
  2: required string content;
  3: required string time;
} (qx.role = "element")

struct ClanRankingRequest {
  1: required byte reqType;
  2: optional i32 clan_id;
  3: optional i32 clan_ranking_id;
} (qx.role = "request", qx.type = "93")

struct ClanRankingListResponse {
  1: required i32 clan_id;
  2: optional list<ClanRankingResponse> listRanking;
  3: optional string award_msg;
  4: optional i32 times;
  5: optional i32 max_times;
  6: optional i32 clan_ranking_id;
} (qx.role = "response", qx.type = "204")

struct ClanRankingResponse {
  1: required i32 clan_ranking_id;
  2: optional string name;
  3: required i32 image;
  4: optional string playerName;
  5: optional i32 icon;
  6: optional i32 playerLevel;
  7: optional i32 userId;
  8: optional i32 fightNum;
  9: optional i32 title_icon1;
  10: optional i32 title_icon2;
  11: optional i32 title_icon3;
  12: optional map<i32, i32> titleMap;
  13: optional i64 fightNum_long;
} (qx.role = "element")

struct ClanRankingDetailResponse {
  1: required i32 clan_id;
  2: required i32 clan_ranking_id;
  3: required string clan_ranking_name;
  4: required i32 user_id;
  5: required string name;
  6: required i32 ranking;
  7: required string salary;
  8: required i32 image;
} (qx.role = "element")
