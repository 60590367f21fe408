struct HunsProgressAward {
  1: optional i32 id;
  2: optional i32 icon;
  3: optional string name;
  4: optional i64 progressNum;
  5: optional list<QX8_ResourceResponse> awardList;
  6: optional byte state;
} (qx.role = "element")

struct HunsRanking {
  1: optional i32 rank;
  2: optional i32 user_id;
  3: optional string name;
  4: optional i32 num;
  5: optional i32 killNum;
  6: optional i32 countdown;
  7: optional i64 fightingPower;
  8: optional i32 fightNum;
} (qx.role = "element")
