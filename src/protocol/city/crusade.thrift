struct QX8_HunsRequest {
  1: required byte reqType;
  2: optional i32 id;
} (qx.role = "request", qx.type = "220")

struct QX8_HunsResponse {
  1: required byte respType;
  2: optional list<HunsProgressAward> hunsProgressAwardList;
  3: optional list<HunsRanking> hunsRankingList;
  4: optional list<QX8_ResourceResponse> awardList;
  5: optional i64 hunsSumFightingPower;
} (qx.role = "response", qx.type = "480")
