struct MarchNumAward {
  1: optional i32 id;
  2: optional list<QX8_ResourceResponse> award;
  3: optional string desc;
  4: optional byte state;
} (qx.role = "element")

struct MarchRanking {
  1: optional i32 ranking;
  2: optional string name;
  3: optional i32 userId;
  4: optional i32 stepCount;
  5: optional list<QX8_ResourceResponse> award;
} (qx.role = "element")

struct PayGoldProgress {
  1: optional i32 needPay;
  2: optional i32 giveAwayNum;
} (qx.role = "element")
