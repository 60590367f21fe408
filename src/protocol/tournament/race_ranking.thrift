struct QX8_RaceRankingRequest {
  1: required byte reqType;
  2: optional byte race_type;
} (qx.role = "request", qx.type = "191")

struct QX8_RaceRankingResponse {
  1: required byte respType;
  2: optional list<RaceRankingType> raceRankingTypeList;
  3: optional list<RacePlayerRanking> racePlayerRankingList;
  4: optional RaceRankingAttacthInfo raceRankingAttacthInfo;
} (qx.role = "response", qx.type = "550")

struct RaceRankingType {
  1: optional i32 race_type;
  2: optional string name;
  3: optional byte state;
} (qx.role = "element")

struct RacePlayerRanking {
  1: optional i32 userId;
  2: optional string userName;
  3: optional i32 icon;
  4: optional i64 raceRanking;
  5: optional list<QX8_ResourceResponse> resource;
  6: optional i32 ranking;
  7: optional byte clan;
} (qx.role = "element")

struct RaceRankingAttacthInfo {
  1: required i32 race_type;
  2: optional string myRankingDesc;
  3: optional string myLevelDesc;
  4: optional i32 endTime;
  5: optional string openLink;
} (qx.role = "element")
