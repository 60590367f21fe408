struct QX8_GeneralRankingRequest {
  1: required byte reqType;
  2: optional i32 race_type;
} (qx.role = "request", qx.type = "246")

struct QX8_GeneralRankingResponse {
  1: required byte respType;
  2: optional list<GeneralRankingType> rankingTypeList;
  3: optional list<GeneralPlayerRanking> playerRankingList;
  4: optional GeneralRankingAttacthInfo rankingAttacthInfo;
} (qx.role = "response", qx.type = "382")
