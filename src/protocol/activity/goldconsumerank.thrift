struct QX8_GoldConsumeRankRequest {
  1: required byte reqType;
  2: optional i32 id;
  3: optional i32 awardId;
} (qx.role = "request", qx.type = "223")

struct QX8_GoldConsumeRankResponse {
  1: required byte respType;
  2: optional list<GoldConsumeRankInfo> awardRankList;
  3: optional list<GoldConsumeRankInfo> playerRankList;
  4: optional list<GoldConsumeRankInfo> playerAwardList;
  5: optional string desc;
  6: optional i32 countdown;
  7: optional i32 awardId;
} (qx.role = "response", qx.type = "551")

struct GoldConsumeRankInfo {
  1: optional i32 rank;
  2: optional i32 userId;
  3: optional string name;
  4: optional i32 pay_gold;
  5: optional string desc;
  6: optional list<QX8_ResourceResponse> award;
  7: optional i32 num;
  8: optional i32 maxNum;
  9: optional i32 awardId;
  10: optional i32 id;
} (qx.role = "element")
