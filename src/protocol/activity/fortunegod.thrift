struct QX8_FortuneGodRequset {
  1: required byte reqType;
  2: optional i32 questID;
  3: optional i32 id;
} (qx.role = "request", qx.type = "206")

struct QX8_FortuneGodResponse {
  1: required byte respType;
  2: optional string name;
  3: optional i32 id1;
  4: optional i32 icon1;
  5: optional string text1;
  6: optional i32 id2;
  7: optional i32 icon2;
  8: optional string text2;
  9: optional list<QX8_ResourceResponse> awardList;
  10: optional string awardName;
  11: optional i32 awardIcon;
  12: optional string awardDesc;
  13: optional i32 num;
  14: optional i32 maxNum;
  15: optional string desc;
  16: optional i32 selectedId;
  17: optional string textStr1;
  18: optional string textStr2;
  19: optional i32 bgImage;
} (qx.role = "response", qx.type = "370")
