struct QX8_PlayerMarchRequest {
  1: required byte reqType;
} (qx.role = "request", qx.type = "214")

struct QX8_PlayerMarchResponse {
  1: required byte respType;
  2: optional list<QX8_ResourceResponse> latticeAwardList;
  3: optional i32 stepCount;
  4: optional i32 marchNum;
  5: optional list<MarchNumAward> marchNumAwardList;
  6: optional list<MarchRanking> marchRankingList;
  7: optional list<i32> index;
  8: optional i32 icon;
  9: optional list<PayGoldProgress> payGoldProgressList;
  10: optional list<string> marchAwardStrList;
  11: optional string unit;
  12: optional list<QX8_ResourceResponse> awardList;
} (qx.role = "response", qx.type = "572")
